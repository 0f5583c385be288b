#pragma once
// The console's screen shown in the window: the grid and cursor drawn by the text-mode rasterizer,
// only the rows that changed handed to the window, then shown; the cursor blinks
// on the text mode's own beat while it is visible. At the end the last picture is shown, a report
// is held on screen for as long as the caller's hold lasts, and the window closes.
#include <cstdint>
#include <functional>

#include "console/host/sdl/WindowPresentation.h"
#include "console/raster/CursorBlink.h"
#include "console/raster/TextModeRasterizer.h"

class MonotonicClock;
class SdlWindow;

class SdlWindowPresentation final : public WindowPresentation {
  public:
    // What runs at the end after the last presentation and before the window closes (it holds a
    // report on screen), handed the last grid and cursor.
    using BeforeClose = std::function<void(const ScreenGrid& grid, const Cursor& cursor)>;

    SdlWindowPresentation(SdlWindow& window, const MonotonicClock& monotonic,
                          BeforeClose beforeClose);

    // True when the picture changed: a cell, the cursor or its blink.
    bool present(const ScreenGrid& grid, const Cursor& cursor) override;
    // The cursor's next blink.
    std::int64_t nextChangeNs() override;
    // The last presentation, beforeClose, then the window closed. Safe to run twice.
    void giveBack(const ScreenGrid& grid, const Cursor& cursor) override;

    void redraw() override;

  private:
    SdlWindow& window_;
    const MonotonicClock& monotonic_;
    BeforeClose beforeClose_;
    TextModeRasterizer rasterizer_;
    CursorBlink blink_;
    bool showAgain_ = false;
    bool givenBack_ = false;
};
