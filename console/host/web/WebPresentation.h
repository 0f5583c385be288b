#pragma once
// Shows the screen on the page's canvas: the text-mode rasterizer draws what changed since the
// last presentation, and only the pixel rows of the text rows it changed go to the canvas. A
// visible cursor blinks, counted from when it was shown; the wait before the next presentation
// asks here when the blink changes next.
#include <cstdint>

#include "console/Presentation.h"
#include "console/raster/TextModeRasterizer.h"

class MonotonicClock;
class TextScreen;

class WebPresentation final : public Presentation {
  public:
    explicit WebPresentation(const MonotonicClock& clock);

    // The screen to present; once, before the console starts. Until then nothing is presented.
    void attach(const TextScreen& screen) { screen_ = &screen; }

    bool present() override;
    // The last presentation; the canvas keeps it.
    void giveBack() override { present(); }

    // The monotonic instant at which the cursor's blink next changes what present() would draw;
    // WebWait::Never while the cursor is hidden.
    std::int64_t nextChangeNs() const;

  private:
    const MonotonicClock& clock_;
    const TextScreen* screen_ = nullptr;
    TextModeRasterizer rasterizer_;
    bool cursorShown_ = false;
    std::int64_t cursorShownNs_ = 0;
};
