#include "console/raster/TextModeRasterizer.h"

#include "console/raster/TextFont.h"
#include "console/raster/TextPalette.h"

namespace {
constexpr int CellCount = ScreenGrid::Rows * ScreenGrid::Columns;
constexpr int NibbleBits = 4;
constexpr std::uint8_t NibbleMask = 0x0F;
constexpr unsigned LeftmostPixel = 1u << (TextModeRasterizer::CellWidth - 1);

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
            const unsigned ninth = joined ? (bits & 1u) : 0u;
            rows[static_cast<std::size_t>(code)][static_cast<std::size_t>(line)] =
                static_cast<std::uint16_t>((bits << 1) | ninth);
        }
    }
    return rows;
}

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
    const int cursorIndex = cursor.visible && cursorLit && cursorOnGrid
                                ? (cursor.row - 1) * ScreenGrid::Columns + (cursor.column - 1)
                                : NoCell;
    ChangedRows changed;
    for (int index = 0; index < CellCount; ++index) {
        const Cell cell = grid.cells[static_cast<std::size_t>(index)];
        Cell& last = cells_[static_cast<std::size_t>(index)];
        const bool cursorHere = index == cursorIndex;
        const bool cursorWasHere = index == cursorIndex_;
        if (drawn_ && cell == last && cursorHere == cursorWasHere) continue;
        drawCell(index, cell, cursorHere);
        last = cell;
        changed.mark(index / ScreenGrid::Columns + 1);
    }
    cursorIndex_ = cursorIndex;
    drawn_ = true;
    return changed;
}

void TextModeRasterizer::drawCell(int index, Cell cell, bool withCursor) {
    const RgbaImage::Pixel foreground = colours_[cell.attribute & NibbleMask];
    const RgbaImage::Pixel background = colours_[cell.attribute >> NibbleBits];
    const auto& rows = cellRows()[cell.code];
    const int x = (index % ScreenGrid::Columns) * CellWidth;
    const int y = (index / ScreenGrid::Columns) * CellHeight;
    for (int line = 0; line < CellHeight; ++line) {
        const bool cursorLine = withCursor && line >= CursorFirstLine && line <= CursorLastLine;
        const unsigned bits = cursorLine ? ~0u : rows[static_cast<std::size_t>(line)];
        RgbaImage::Pixel* out = frame_.row(y + line) + x;
        for (int column = 0; column < CellWidth; ++column) {
            out[column] = (bits & (LeftmostPixel >> column)) != 0 ? foreground : background;
        }
    }
}
