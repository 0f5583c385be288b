#pragma once
// The console's screen shown in the window: the grid and cursor drawn by the text-mode rasterizer,
// only the rows that changed handed to the window, then shown; the cursor blinks
// on the text mode's own beat while it is visible. At the end the last picture is shown, a report
// is held on screen for as long as the caller's hold lasts, and the window closes.
#include <cstdint>
#include <functional>

#include "console/host/sdl/WindowPresentation.h"
#include "console/raster/TextModeRasterizer.h"

class MonotonicClock;
class SdlWindow;
class TextScreen;

class SdlWindowPresentation final : public WindowPresentation {
  public:
    SdlWindowPresentation(SdlWindow& window, const MonotonicClock& monotonic);

    // The screen to show; beforeClose runs at the end after the last presentation and before the
    // window closes (it holds a report on screen). Once, before the console starts.
    void attach(const TextScreen& screen, std::function<void()> beforeClose);

    // True when the picture changed: a cell, the cursor or its blink.
    bool present() override;
    // The last presentation, beforeClose, then the window closed. Safe to run twice.
    void giveBack() override;

    // When the cursor's blink next changes the picture; the largest instant while it is hidden.
    std::int64_t nextBlinkNs() const override;
    void redraw() override;

  private:
    SdlWindow& window_;
    const MonotonicClock& monotonic_;
    const TextScreen* screen_ = nullptr;
    std::function<void()> beforeClose_;
    TextModeRasterizer rasterizer_;
    bool showAgain_ = false;
    bool cursorWasVisible_ = false;
    std::int64_t cursorShownNs_ = 0;
    bool givenBack_ = false;
};
