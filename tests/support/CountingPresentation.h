#pragma once
// A presentation that counts the presentations made and answers whether anything changed as the
// test sets it.
#include "console/Presentation.h"

class CountingPresentation final : public Presentation {
  public:
    bool present() override {
        ++count;
        return changed;
    }

    bool changed = false;
    int count = 0;
};
