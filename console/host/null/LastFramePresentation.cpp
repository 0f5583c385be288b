/*
 * Each present overwrites the kept grid and cursor, so row reads back the latest frame alone,
 * whether or not the display is taken over.
 */
#include "console/host/null/LastFramePresentation.h"

#include <string_view>

#include "console/ScreenCodes.h"

void LastFramePresentation::takeOver() {
    taken_ = true;
    ++takeOvers_;
}

bool LastFramePresentation::present(const ScreenGrid& grid, const Cursor& cursor) {
    ++presentations_;
    const bool changed = grid_ != grid || cursor_ != cursor;
    grid_ = grid;
    cursor_ = cursor;
    return changed;
}

void LastFramePresentation::giveBack(const ScreenGrid& grid, const Cursor& cursor) {
    // Goes through present, so the closing frame counts among the presentations too.
    present(grid, cursor);
    taken_ = false;
}

std::string LastFramePresentation::row(int row) const {
    std::string codes;
    for (int column = 1; column <= ScreenGrid::Columns; ++column) {
        codes += static_cast<char>(grid_.at(row, column).code);
    }
    const char blanks[] = {static_cast<char>(CellCode::Blank),
                           static_cast<char>(CellCode::LegendBlank)};
    // A row of nothing but blanks finds npos and gives an empty string; codes A, blank, B, blank
    // give the first three.
    const std::size_t last = codes.find_last_not_of(std::string_view(blanks, sizeof blanks));
    return codes.substr(0, last == std::string::npos ? 0 : last + 1);
}
