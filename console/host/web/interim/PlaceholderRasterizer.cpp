/*
 * Compares the grid and cursor with the copies kept from the previous draw, repaints the cells
 * that differ into a four-byte-per-pixel buffer, and returns the band of pixel rows they span. The
 * first draw paints every cell, because there is no previous one to compare with. Each draw ends
 * by storing what it was given, so the returned rows tell the changes since the last call only.
 */
#include "console/host/web/interim/PlaceholderRasterizer.h"

#include <algorithm>

namespace {
constexpr int CellWidth = FrameSource::Width / ScreenGrid::Columns;
constexpr int CellHeight = FrameSource::Height / ScreenGrid::Rows;
constexpr int PatternTop = 4;  // the code's eight bits stand in rows 4 to 11 of the cell
constexpr int PatternRows = 8;
constexpr int CursorTop = CellHeight - 2;

// The text mode's sixteen colours as R, G, B.
constexpr std::array<std::array<std::uint8_t, 3>, 16> Palette{{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

bool blank(std::uint8_t code) { return code == 0x00 || code == 0x20 || code == 0xFF; }
}  // namespace

PlaceholderRasterizer::PlaceholderRasterizer()
    : pixels_(static_cast<std::size_t>(Width) * Height * 4, 0) {}

FrameRows PlaceholderRasterizer::draw(const ScreenGrid& grid, const Cursor& cursor) {
    // An empty range: first lies past the bottom row and last above the top one, so the first
    // repainted cell sets both, and last stays 0 when nothing changed.
    int first = ScreenGrid::Rows + 1;
    int last = 0;
    for (int row = 1; row <= ScreenGrid::Rows; ++row) {
        for (int column = 1; column <= ScreenGrid::Columns; ++column) {
            // A cell is also repainted when the cursor enters or leaves it. Moving the cursor from
            // row 2 to row 5 redraws two cells but reports rows 2 to 5, those between included.
            const bool hasCursor = cursor.visible && cursor.row == row && cursor.column == column;
            const bool hadCursor =
                shownCursor_.visible && shownCursor_.row == row && shownCursor_.column == column;
            if (drawn_ && grid.at(row, column) == shown_.at(row, column) &&
                hasCursor == hadCursor) {
                continue;
            }
            drawCell(row, column, grid.at(row, column), hasCursor);
            first = std::min(first, row);
            last = std::max(last, row);
        }
    }
    shown_ = grid;
    shownCursor_ = cursor;
    drawn_ = true;
    if (last == 0) return {};
    return {(first - 1) * CellHeight, (last - first + 1) * CellHeight};
}

void PlaceholderRasterizer::drawCell(int row, int column, Cell cell, bool cursor) {
    const auto& foreground = Palette[cell.attribute & 0x0F];
    // Three bits choose the background and the top bit is ignored: attribute 0x9E gives foreground
    // 14 on background 1.
    const auto& background = Palette[(cell.attribute >> 4) & 0x07];
    for (int y = 0; y < CellHeight; ++y) {
        const int shift = y - PatternTop;
        const bool patternRow = shift >= 0 && shift < PatternRows;
        for (int x = 0; x < CellWidth; ++x) {
            bool on = cursor && y >= CursorTop;
            // Testing patternRow first keeps the shift below within 0 to 7; a negative shift count
            // would be undefined.
            if (patternRow && !blank(cell.code) && x < PatternRows) {
                // Each row rotates the code one bit further left, with bit 0 as the leftmost
                // pixel. Code 0x41 at shift 2 gives 0x104 | 0x01 = 0x105, which lights x 0 and 2;
                // bit 8 is not read, as x stays below 8.
                const int rotated = (cell.code << shift) | (cell.code >> (PatternRows - shift));
                on = on || ((rotated >> x) & 1) != 0;
            }
            const auto& colour = on ? foreground : background;
            std::uint8_t* pixel =
                &pixels_[(static_cast<std::size_t>((row - 1) * CellHeight + y) * Width +
                          static_cast<std::size_t>((column - 1) * CellWidth + x)) *
                         4];
            pixel[0] = colour[0];
            pixel[1] = colour[1];
            pixel[2] = colour[2];
            pixel[3] = 0xFF;
        }
    }
}
