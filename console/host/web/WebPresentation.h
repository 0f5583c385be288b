#pragma once
// Shows the screen's grid on the page's canvas: the frame source draws what changed, and only the
// pixel rows it changed are put on the canvas.
#include "console/Presentation.h"

class FrameSource;
class TextScreen;

class WebPresentation final : public Presentation {
  public:
    WebPresentation(const TextScreen& screen, FrameSource& frames);

    bool present() override;

  private:
    const TextScreen& screen_;
    FrameSource& frames_;
};
