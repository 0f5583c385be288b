#pragma once
// A presentation with no display, for tests of code that presents before it waits.
#include "console/Presentation.h"

class NoPresentation final : public Presentation {
  public:
    bool present(const ScreenGrid&, const Cursor&) override { return false; }
};
