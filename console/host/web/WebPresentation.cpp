/*
 * Derives the cursor's blink phase from the clock, has the rasterizer render the grid with it, and
 * hands the page the frame together with the band of pixel rows that changed. The instant the
 * cursor appeared is kept between calls: present() records it and nextChangeNs() counts from it.
 */
#include "console/host/web/WebPresentation.h"

#include <chrono>

#include "console/MonotonicClock.h"
#include "console/TextScreen.h"
#include "console/host/web/WebPage.h"
#include "console/host/web/WebWait.h"
#include "console/raster/CursorBlink.h"

WebPresentation::WebPresentation(const MonotonicClock& clock) : clock_(clock) {}

bool WebPresentation::present() {
    if (screen_ == nullptr) return false;
    const Cursor& cursor = screen_->cursor();
    const std::int64_t now = clock_.nowNs();
    // Only the step from hidden to visible restarts the blink; a cursor that stays visible keeps
    // its phase.
    if (cursor.visible && !cursorShown_) cursorShownNs_ = now;
    cursorShown_ = cursor.visible;
    const bool lit =
        cursor.visible && CursorBlink::lit(std::chrono::nanoseconds{now - cursorShownNs_});
    const ChangedRows rows = rasterizer_.render(screen_->grid(), cursor, lit);
    if (!rows.any()) return false;
    // Text rows count from 1, pixel rows from 0: changed rows 3 to 5 start at 2 * CellHeight and
    // span 3 * CellHeight.
    const int firstRow = (rows.first() - 1) * TextModeRasterizer::CellHeight;
    const int rowCount = (rows.last() - rows.first() + 1) * TextModeRasterizer::CellHeight;
    WebPage::showFrame(rasterizer_.frame().bytes(), TextModeRasterizer::Width,
                       TextModeRasterizer::Height, firstRow, rowCount);
    return true;
}

std::int64_t WebPresentation::nextChangeNs() const {
    if (!cursorShown_) return WebWait::Never;
    const std::int64_t now = clock_.nowNs();
    return now + CursorBlink::untilChange(std::chrono::nanoseconds{now - cursorShownNs_}).count();
}
