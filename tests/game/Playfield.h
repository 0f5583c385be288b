#pragma once
// Helpers for the game's tests: drawing on a real screen through its own operations, and comparing
// whole grids cell by cell with a readable list of what differs.
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "console/ScreenGrid.h"
#include "console/TextScreen.h"

// Writes the text from a position on, with no line end.
inline void drawAt(TextScreen& screen, int row, int column, std::string_view text) {
    screen.locate(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column));
    screen.print(text, false);
}

// Puts the text's codes into a grid from a position on, for building an expected grid.
inline void put(ScreenGrid& grid, int row, int column, std::string_view text) {
    for (char c : text) grid.at(row, column++).code = static_cast<std::uint8_t>(c);
}

// The cells whose codes differ, one per line; empty when the grids agree.
inline std::string differences(const ScreenGrid& expected, const ScreenGrid& actual) {
    std::ostringstream out;
    for (int row = 1; row <= ScreenGrid::Rows; ++row) {
        for (int column = 1; column <= ScreenGrid::Columns; ++column) {
            const Cell& want = expected.at(row, column);
            const Cell& got = actual.at(row, column);
            if (want == got) continue;
            out << "row " << row << " column " << column << ": expected code " << int{want.code}
                << " attribute " << int{want.attribute} << ", got code " << int{got.code}
                << " attribute " << int{got.attribute} << "\n";
        }
    }
    return out.str();
}
