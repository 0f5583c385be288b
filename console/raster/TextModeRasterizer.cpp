/*
 * Turns the grid of character cells into pixels, redrawing only cells whose content or cursor
 * state differs from the last render. render compares the grid with the kept cells_, calls
 * drawCell for each difference and records what it drew. drawCell joins two lookups: cellRows
 * gives the bit pattern of each glyph line, and linesOf gives that pattern's ready-made pixels in
 * the attribute's colours. Both tables are filled on first use and then kept.
 */
#include "console/raster/TextModeRasterizer.h"

#include <algorithm>
#include <cstring>

#include "console/raster/TextFont.h"
#include "console/raster/TextPalette.h"

namespace {
// Cells are two bytes with no padding, so a row compares as its bytes.
static_assert(sizeof(Cell) == 2);
constexpr std::size_t RowBytes = sizeof(Cell) * ScreenGrid::Columns;
constexpr int NibbleBits = 4;
constexpr std::uint8_t NibbleMask = 0x0F;

// The glyph rows widened to the cell's nine pixels, bit 8 the leftmost: the ninth column is the
// eighth again for the joined codes, else blank.
using CellRows = std::array<std::array<std::uint16_t, TextFont::Height>, TextFont::GlyphCount>;

CellRows makeCellRows() {
    CellRows rows{};
    for (int code = 0; code < TextFont::GlyphCount; ++code) {
        const auto c = static_cast<std::uint8_t>(code);
        const bool joined =
            c >= TextModeRasterizer::FirstJoinedCode && c <= TextModeRasterizer::LastJoinedCode;
        const TextFont::Glyph& glyph = TextFont::glyph(c);
        for (int line = 0; line < TextFont::Height; ++line) {
            const unsigned bits = glyph[static_cast<std::size_t>(line)];
            // A glyph row of 0xFF becomes 0x1FF when joined, nine set pixels, and 0x1FE otherwise,
            // with the last pixel blank.
            const unsigned ninth = joined ? (bits & 1u) : 0u;
            rows[static_cast<std::size_t>(code)][static_cast<std::size_t>(line)] =
                static_cast<std::uint16_t>((bits << 1) | ninth);
        }
    }
    return rows;
}

// The table holds no colours, so one copy, made at the first call, serves every rasterizer.
const CellRows& cellRows() {
    static const CellRows rows = makeCellRows();
    return rows;
}
}  // namespace

TextModeRasterizer::TextModeRasterizer() : frame_(Width, Height) {
    for (int i = 0; i < TextPalette::ColourCount; ++i) {
        colours_[static_cast<std::size_t>(i)] = RgbaImage::pack(TextPalette::colour(i));
    }
}

ChangedRows TextModeRasterizer::render(const ScreenGrid& grid, const Cursor& cursor,
                                       bool cursorLit) {
    const bool cursorOnGrid = cursor.row >= 1 && cursor.row <= ScreenGrid::Rows &&
                              cursor.column >= 1 && cursor.column <= ScreenGrid::Columns;
    // A hidden, dark or off-grid cursor becomes NoCell, so blinking off is handled like moving
    // away. Row 2, column 3 gives 1 * 80 + 2 = 82.
    const int cursorIndex = cursor.visible && cursorLit && cursorOnGrid
                                ? (cursor.row - 1) * ScreenGrid::Columns + (cursor.column - 1)
                                : NoCell;
    // NoCell is passed through undivided, since -1 / 80 is 0 and would name the top row.
    const int cursorRow = cursorIndex == NoCell ? NoCell : cursorIndex / ScreenGrid::Columns;
    const int lastCursorRow = cursorIndex_ == NoCell ? NoCell : cursorIndex_ / ScreenGrid::Columns;
    ChangedRows changed;
    for (int row = 0; row < ScreenGrid::Rows; ++row) {
        const std::size_t first = static_cast<std::size_t>(row) * ScreenGrid::Columns;
        // A row with the same cells and no cursor coming or going is left at one comparison.
        if (drawn_ && row != cursorRow && row != lastCursorRow &&
            std::memcmp(&grid.cells[first], &cells_[first], RowBytes) == 0) {
            continue;
        }
        for (int column = 0; column < ScreenGrid::Columns; ++column) {
            const int index = row * ScreenGrid::Columns + column;
            const Cell cell = grid.cells[static_cast<std::size_t>(index)];
            Cell& last = cells_[static_cast<std::size_t>(index)];
            const bool cursorHere = index == cursorIndex;
            const bool cursorWasHere = index == cursorIndex_;
            // Comparing the cursor states redraws both the cell it left and the one it entered,
            // even where the text is unchanged.
            if (drawn_ && cell == last && cursorHere == cursorWasHere) continue;
            drawCell(index, cell, cursorHere);
            last = cell;
            changed.mark(row + 1);
        }
    }
    // Stored only after the loop, which needs the old position to erase the cursor from its former
    // cell.
    cursorIndex_ = cursorIndex;
    drawn_ = true;
    return changed;
}

const RgbaImage::Pixel* TextModeRasterizer::linesOf(std::uint8_t attribute) {
    std::vector<RgbaImage::Pixel>& lines = lines_[attribute];
    // Empty means the attribute has not been drawn yet. A table takes 512 * 9 = 4608 pixels, so
    // only attributes in use cost that memory.
    if (lines.empty()) {
        const RgbaImage::Pixel foreground = colours_[attribute & NibbleMask];
        const RgbaImage::Pixel background = colours_[attribute >> NibbleBits];
        lines.resize(std::size_t{LinePatterns} * CellWidth);
        for (unsigned pattern = 0; pattern < LinePatterns; ++pattern) {
            for (int column = 0; column < CellWidth; ++column) {
                // Column 0 reads bit 8 and column 8 reads bit 0, the order makeCellRows packs them
                // in.
                const bool set = ((pattern >> (CellWidth - 1 - column)) & 1u) != 0;
                lines[pattern * CellWidth + static_cast<unsigned>(column)] =
                    set ? foreground : background;
            }
        }
    }
    return lines.data();
}

void TextModeRasterizer::drawCell(int index, Cell cell, bool withCursor) {
    const RgbaImage::Pixel* lines = linesOf(cell.attribute);
    const auto& rows = cellRows()[cell.code];
    // Cell 82 is column 2 of row 1, counted from 0, so its top left pixel is at x 18, y 16.
    const int x = (index % ScreenGrid::Columns) * CellWidth;
    const int y = (index / ScreenGrid::Columns) * CellHeight;
    for (int line = 0; line < CellHeight; ++line) {
        const bool cursorLine = withCursor && line >= CursorFirstLine && line <= CursorLastLine;
        // On a cursor line the all-set pattern, 511, replaces the glyph's own, giving nine
        // foreground pixels.
        const unsigned pattern =
            cursorLine ? LinePatterns - 1 : rows[static_cast<std::size_t>(line)];
        std::copy_n(lines + std::size_t{pattern} * CellWidth, CellWidth, frame_.row(y + line) + x);
    }
}
