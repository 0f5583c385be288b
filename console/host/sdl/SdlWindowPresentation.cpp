/*
 * Draws the attached screen into the window and tells the caller whether the picture changed.
 * present() asks the rasterizer which text rows differ, uploads those and shows the window;
 * giveBack() runs it one last time before closing. The blink is shared state: present() notes when
 * the cursor appeared, and nextBlinkNs() measures from that same instant.
 */
#include "console/host/sdl/SdlWindowPresentation.h"

#include <chrono>
#include <limits>
#include <utility>

#include "console/MonotonicClock.h"
#include "console/TextScreen.h"
#include "console/host/sdl/SdlWindow.h"
#include "console/raster/CursorBlink.h"

SdlWindowPresentation::SdlWindowPresentation(SdlWindow& window, const MonotonicClock& monotonic)
    : window_(window), monotonic_(monotonic) {}

void SdlWindowPresentation::attach(const TextScreen& screen, std::function<void()> beforeClose) {
    screen_ = &screen;
    beforeClose_ = std::move(beforeClose);
}

bool SdlWindowPresentation::present() {
    if (screen_ == nullptr || !window_.isOpen()) return false;
    const Cursor& cursor = screen_->cursor();
    const std::int64_t now = monotonic_.nowNs();
    // Only the step from hidden to visible restarts the beat, so a cursor that stays visible keeps
    // its phase from pass to pass.
    if (cursor.visible && !cursorWasVisible_) cursorShownNs_ = now;
    cursorWasVisible_ = cursor.visible;
    const bool lit =
        cursor.visible && CursorBlink::lit(std::chrono::nanoseconds{now - cursorShownNs_});
    const ChangedRows changed = rasterizer_.render(screen_->grid(), cursor, lit);
    // Each run of changed rows goes up as one block of pixel lines.
    for (int row = 1; row <= ScreenGrid::Rows; ++row) {
        if (!changed.contains(row)) continue;
        int last = row;
        while (last < ScreenGrid::Rows && changed.contains(last + 1)) ++last;
        window_.upload(rasterizer_.frame(), (row - 1) * TextModeRasterizer::CellHeight,
                       (last - row + 1) * TextModeRasterizer::CellHeight);
        row = last;
    }
    if (changed.any() || showAgain_) window_.show();
    showAgain_ = false;
    return changed.any();
}

void SdlWindowPresentation::giveBack() {
    if (givenBack_) return;
    // Set before the calls below, so that a nested giveBack() returns at once.
    givenBack_ = true;
    present();
    if (beforeClose_) beforeClose_();
    window_.close();
}

std::int64_t SdlWindowPresentation::nextBlinkNs() const {
    if (!cursorWasVisible_) return std::numeric_limits<std::int64_t>::max();
    const std::int64_t now = monotonic_.nowNs();
    const std::chrono::nanoseconds until =
        CursorBlink::untilChange(std::chrono::nanoseconds{now - cursorShownNs_});
    return now + until.count();
}

void SdlWindowPresentation::redraw() {
    showAgain_ = true;
    window_.redrawAll();
}
