#pragma once
// Shows the screen on the page's canvas: the text-mode rasterizer draws what changed since the
// last presentation, and only the pixel rows of the text rows it changed go to the canvas. A
// visible cursor blinks, counted from when it was shown; the wait on a settled screen asks here
// when the blink changes next, and the page's tests learn from that question that it settled.
#include <cstdint>

#include "console/Presentation.h"
#include "console/raster/CursorBlink.h"
#include "console/raster/TextModeRasterizer.h"

class MonotonicClock;

class WebPresentation final : public Presentation {
  public:
    explicit WebPresentation(const MonotonicClock& clock);

    bool present(const ScreenGrid& grid, const Cursor& cursor) override;
    // Tells the page that the screen settled, then answers when the cursor's blink next changes
    // what present would draw.
    std::int64_t nextChangeNs() override;
    // The last presentation; the canvas keeps it.
    void giveBack(const ScreenGrid& grid, const Cursor& cursor) override { present(grid, cursor); }

  private:
    const MonotonicClock& clock_;
    TextModeRasterizer rasterizer_;
    CursorBlink blink_;
};
