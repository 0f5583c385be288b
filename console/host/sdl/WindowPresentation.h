#pragma once
// A presentation in a window, as its key source paces it: besides presenting, when the picture
// next changes by itself (the cursor's blink), and a picture to show again after the window was
// exposed or resized.
#include <cstdint>

#include "console/Presentation.h"

class WindowPresentation : public Presentation {
  public:
    // The monotonic instant at which the picture next changes by itself; the largest instant when
    // it does not.
    virtual std::int64_t nextBlinkNs() const = 0;
    // The next present shows the whole picture again, changed or not.
    virtual void redraw() = 0;
};
