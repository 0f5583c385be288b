/*
 * Each present renders the grid and cursor, uploads the changed rows to the window and shows them.
 * A redraw request draws nothing itself: it marks the whole window and sets a flag that the next
 * present acts on. The final giveBack presents once more, runs the hook and closes the window,
 * after which present returns false.
 */
#include "console/host/sdl/SdlWindowPresentation.h"

#include <utility>

#include "console/MonotonicClock.h"
#include "console/host/sdl/SdlWindow.h"

SdlWindowPresentation::SdlWindowPresentation(SdlWindow& window, const MonotonicClock& monotonic,
                                             BeforeClose beforeClose)
    : window_(window), monotonic_(monotonic), beforeClose_(std::move(beforeClose)) {}

bool SdlWindowPresentation::present(const ScreenGrid& grid, const Cursor& cursor) {
    if (!window_.isOpen()) return false;
    const bool lit = blink_.lit(cursor, monotonic_.nowNs());
    const ChangedRows changed = rasterizer_.render(grid, cursor, lit);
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

std::int64_t SdlWindowPresentation::nextChangeNs() {
    return blink_.nextChangeNs(monotonic_.nowNs());
}

void SdlWindowPresentation::giveBack(const ScreenGrid& grid, const Cursor& cursor) {
    if (givenBack_) return;
    givenBack_ = true;
    present(grid, cursor);
    if (beforeClose_) beforeClose_(grid, cursor);
    window_.close();
}

void SdlWindowPresentation::redraw() {
    showAgain_ = true;
    window_.redrawAll();
}
