/*
 * Draws the grid with the cursor in its present blink phase and sends the canvas only the band of
 * pixel rows that changed.
 */
#include "console/host/web/WebPresentation.h"

#include "console/MonotonicClock.h"
#include "console/host/web/WebPage.h"

WebPresentation::WebPresentation(const MonotonicClock& clock) : clock_(clock) {}

bool WebPresentation::present(const ScreenGrid& grid, const Cursor& cursor) {
    const bool lit = blink_.lit(cursor, clock_.nowNs());
    const ChangedRows rows = rasterizer_.render(grid, cursor, lit);
    if (!rows.any()) return false;
    // Text rows count from 1, pixel rows from 0: changed rows 3 to 4 start at 2 * CellHeight and
    // span 2 * CellHeight. Unchanged rows between the first and the last go along.
    const int firstRow = (rows.first() - 1) * TextModeRasterizer::CellHeight;
    const int rowCount = (rows.last() - rows.first() + 1) * TextModeRasterizer::CellHeight;
    WebPage::showFrame(rasterizer_.frame().bytes(), TextModeRasterizer::Width,
                       TextModeRasterizer::Height, firstRow, rowCount);
    return true;
}

std::int64_t WebPresentation::nextChangeNs() {
    WebPage::settled();
    return blink_.nextChangeNs(clock_.nowNs());
}
