#pragma once
// A presentation in a window, as its key source needs it besides presenting: a picture to show
// again after the window was exposed or resized.
#include "console/Presentation.h"

class WindowPresentation : public Presentation {
  public:
    // The next present shows the whole picture again, changed or not.
    virtual void redraw() = 0;
};
