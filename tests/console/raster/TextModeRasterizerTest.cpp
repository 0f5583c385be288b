#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "console/raster/TextFont.h"
#include "console/raster/TextModeRasterizer.h"
#include "console/raster/TextPalette.h"

namespace {
constexpr int CellWidth = TextModeRasterizer::CellWidth;
constexpr int CellHeight = TextModeRasterizer::CellHeight;
constexpr int EighthColumn = 7;
constexpr int NinthColumn = 8;
constexpr Rgba Grey{0xAA, 0xAA, 0xAA};
constexpr Rgba Black{0x00, 0x00, 0x00};

// A cell of the frame as sixteen rows of nine pixels: '#' for the foreground, '.' for the
// background, '?' for anything else.
using CellPicture = std::array<std::string, CellHeight>;

CellPicture cellPicture(const RgbaImage& frame, int row, int column, Rgba foreground = Grey,
                        Rgba background = Black) {
    CellPicture picture;
    for (int line = 0; line < CellHeight; ++line) {
        for (int x = 0; x < CellWidth; ++x) {
            const Rgba pixel =
                frame.pixel((column - 1) * CellWidth + x, (row - 1) * CellHeight + line);
            picture[static_cast<std::size_t>(line)] += pixel == foreground   ? '#'
                                                       : pixel == background ? '.'
                                                                             : '?';
        }
    }
    return picture;
}

// The font's glyph with a ninth column as given.
CellPicture glyphPicture(std::uint8_t code, bool ninthRepeatsEighth) {
    CellPicture picture;
    const TextFont::Glyph& glyph = TextFont::glyph(code);
    for (int line = 0; line < CellHeight; ++line) {
        std::string& out = picture[static_cast<std::size_t>(line)];
        for (int bit = TextFont::Width - 1; bit >= 0; --bit) {
            out += (glyph[static_cast<std::size_t>(line)] >> bit) & 1 ? '#' : '.';
        }
        out += ninthRepeatsEighth ? out.back() : '.';
    }
    return picture;
}

// Which pixels differ between two frames, as the rectangle around them (empty when none).
struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool empty() const { return right < left; }
};
Box differences(const RgbaImage& a, const RgbaImage& b) {
    Box box{a.width(), a.height(), -1, -1};
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y)) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

std::vector<int> rowsOf(const ChangedRows& changed) {
    std::vector<int> rows;
    for (int row = 1; row <= ScreenGrid::Rows; ++row) {
        if (changed.contains(row)) rows.push_back(row);
    }
    return rows;
}

class TextModeRasterizerTest : public ::testing::Test {
  protected:
    ChangedRows render(bool cursorLit = true) { return rasterizer.render(grid, cursor, cursorLit); }
    CellPicture cellAt(int row, int column) { return cellPicture(rasterizer.frame(), row, column); }

    TextModeRasterizer rasterizer;
    ScreenGrid grid;
    Cursor cursor;  // hidden at 1,1
};

// The frame is 80 columns of 9-pixel cells by 25 rows of 16-pixel cells.
TEST_F(TextModeRasterizerTest, FrameIsTheTextModesSize) {
    EXPECT_EQ(rasterizer.frame().width(), 720);
    EXPECT_EQ(rasterizer.frame().height(), 400);
}

// A glyph is drawn from the font's bitmap, the eight columns as they stand and the ninth blank.
TEST_F(TextModeRasterizerTest, GlyphsAreTheFontsBitmap) {
    const std::uint8_t codes[] = {'A', 0x01, 0x40, 0xEB, 0xFE};
    int column = 1;
    for (std::uint8_t code : codes) grid.at(5, column++).code = code;
    render();
    column = 1;
    for (std::uint8_t code : codes) {
        EXPECT_EQ(cellAt(5, column++), glyphPicture(code, false)) << "code " << int{code};
    }
}

// The ninth column repeats the eighth for the line-drawing codes 0xC0 to 0xDF and is blank for
// every other code, so that ─ joins its neighbour and A keeps its gap.
TEST_F(TextModeRasterizerTest, NinthColumnRepeatsTheEighthOnlyForLineDrawing) {
    for (int code = 0; code < TextFont::GlyphCount; ++code) {
        grid.cells[static_cast<std::size_t>(code)].code = static_cast<std::uint8_t>(code);
    }
    render();
    for (int code = 0; code < TextFont::GlyphCount; ++code) {
        const bool joined = code >= 0xC0 && code <= 0xDF;
        const int row = code / ScreenGrid::Columns + 1;
        const int column = code % ScreenGrid::Columns + 1;
        ASSERT_EQ(cellAt(row, column), glyphPicture(static_cast<std::uint8_t>(code), joined))
            << "code " << code;
    }
    const CellPicture line = cellAt(0xC4 / ScreenGrid::Columns + 1, 0xC4 % ScreenGrid::Columns + 1);
    EXPECT_EQ(line[7], "#########") << "─ runs through its ninth column";
    const CellPicture shade =
        cellAt(0xB2 / ScreenGrid::Columns + 1, 0xB2 % ScreenGrid::Columns + 1);
    EXPECT_EQ(shade[0][EighthColumn], '#') << "▓ has its eighth column";
    EXPECT_EQ(shade[0][NinthColumn], '.') << "and below 0xC0 no ninth";
}

struct ColourCase {
    std::uint8_t attribute;
    Rgba foreground;
    Rgba background;
};

// The attribute's low nibble picks the foreground and its high nibble the background.
TEST_F(TextModeRasterizerTest, AttributePicksForegroundAndBackground) {
    const ColourCase cases[] = {
        {0x07, {0xAA, 0xAA, 0xAA}, {0x00, 0x00, 0x00}},
        {0x1E, {0xFF, 0xFF, 0x55}, {0x00, 0x00, 0xAA}},
        {0x4F, {0xFF, 0xFF, 0xFF}, {0xAA, 0x00, 0x00}},
        {0x68, {0x55, 0x55, 0x55}, {0xAA, 0x55, 0x00}},
        {0xF0, {0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}},
    };
    int column = 1;
    for (const ColourCase& c : cases) grid.at(3, column++) = Cell{'A', c.attribute};
    render();
    column = 1;
    for (const ColourCase& c : cases) {
        EXPECT_EQ(cellPicture(rasterizer.frame(), 3, column++, c.foreground, c.background),
                  glyphPicture('A', false))
            << "attribute " << int{c.attribute};
    }
}

// The sixteen colours of the text-mode palette, in their order.
TEST(TextPaletteTest, SixteenTextModeColours) {
    const std::array<Rgba, TextPalette::ColourCount> expected{{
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
    for (int i = 0; i < TextPalette::ColourCount; ++i) {
        EXPECT_EQ(TextPalette::colour(i), expected[static_cast<std::size_t>(i)]) << "colour " << i;
    }
}

// A shown, lit cursor is an underline on lines 13 and 14 across all nine columns, in the cell's
// foreground over whatever glyph stands there; the other lines keep the glyph.
TEST_F(TextModeRasterizerTest, CursorIsAnUnderlineOnLines13And14) {
    grid.at(10, 20).code = 'g';
    cursor = Cursor{10, 20, true};
    render();
    const CellPicture expectedGlyph = glyphPicture('g', false);
    const CellPicture drawn = cellAt(10, 20);
    for (int line = 0; line < CellHeight; ++line) {
        const bool underline = line == 13 || line == 14;
        EXPECT_EQ(drawn[static_cast<std::size_t>(line)],
                  underline ? "#########" : expectedGlyph[static_cast<std::size_t>(line)])
            << "line " << line;
    }
}

struct CursorCase {
    const char* name;
    Cursor cursor;
    bool lit;
};

// A hidden cursor, the dark half of the blink and a position off the grid draw no cursor.
TEST_F(TextModeRasterizerTest, CursorShowsOnlyWhenVisibleLitAndOnTheGrid) {
    const CursorCase cases[] = {
        {"hidden", {4, 4, false}, true},
        {"dark half", {4, 4, true}, false},
        {"below the grid", {26, 4, true}, true},
        {"right of the grid", {4, 81, true}, true},
    };
    const RgbaImage blank = [&] {
        TextModeRasterizer plain;
        plain.render(grid, Cursor{}, true);
        return plain.frame();
    }();
    for (const CursorCase& c : cases) {
        TextModeRasterizer fresh;
        fresh.render(grid, c.cursor, c.lit);
        EXPECT_TRUE(differences(fresh.frame(), blank).empty()) << c.name;
    }
}

// The first render draws all 25 rows; the same grid again changes nothing.
TEST_F(TextModeRasterizerTest, FirstRenderDrawsAllRowsThenNothingWithoutChange) {
    grid.at(1, 1).code = 'X';
    EXPECT_EQ(render().count(), ScreenGrid::Rows);
    const RgbaImage before = rasterizer.frame();
    const ChangedRows again = render();
    EXPECT_FALSE(again.any());
    EXPECT_EQ(again.first(), 0);
    EXPECT_TRUE(differences(before, rasterizer.frame()).empty());
}

// One changed cell redraws only that cell and reports only its row.
TEST_F(TextModeRasterizerTest, OneChangedCellRedrawsOnlyThatCell) {
    render();
    const RgbaImage before = rasterizer.frame();
    grid.at(7, 33) = Cell{0xEB, 0x07};
    const ChangedRows changed = render();
    EXPECT_EQ(rowsOf(changed), std::vector<int>{7});
    EXPECT_EQ(changed.first(), 7);
    EXPECT_EQ(changed.last(), 7);
    const Box box = differences(before, rasterizer.frame());
    ASSERT_FALSE(box.empty());
    EXPECT_GE(box.left, 32 * CellWidth);
    EXPECT_LT(box.right, 33 * CellWidth);
    EXPECT_GE(box.top, 6 * CellHeight);
    EXPECT_LT(box.bottom, 7 * CellHeight);
    EXPECT_EQ(cellAt(7, 33), glyphPicture(0xEB, false));
}

struct CursorChange {
    const char* name;
    Cursor before;
    bool beforeLit;
    Cursor after;
    bool afterLit;
    std::vector<int> rows;
};

// A cursor that blinks, appears, goes or moves redraws the rows of the cells it left and entered,
// and only those; the cell it left is its glyph again.
TEST_F(TextModeRasterizerTest, CursorChangesRedrawOnlyItsRows) {
    const CursorChange cases[] = {
        {"blinks dark", {3, 5, true}, true, {3, 5, true}, false, {3}},
        {"blinks lit", {3, 5, true}, false, {3, 5, true}, true, {3}},
        {"is hidden", {3, 5, true}, true, {3, 5, false}, true, {3}},
        {"moves down", {3, 5, true}, true, {10, 5, true}, true, {3, 10}},
        {"moves along its row", {3, 5, true}, true, {3, 6, true}, true, {3}},
        {"moves while dark", {3, 5, true}, false, {10, 5, true}, false, {}},
    };
    grid.at(3, 5).code = 'q';
    for (const CursorChange& c : cases) {
        TextModeRasterizer fresh;
        fresh.render(grid, c.before, c.beforeLit);
        EXPECT_EQ(rowsOf(fresh.render(grid, c.after, c.afterLit)), c.rows) << c.name;
        const bool stillThere = c.after.visible && c.afterLit && c.after == c.before;
        if (!stillThere) {
            EXPECT_EQ(cellPicture(fresh.frame(), 3, 5), glyphPicture('q', false)) << c.name;
        }
    }
}

// After invalidate the next render draws every row again, the same picture as before.
TEST_F(TextModeRasterizerTest, InvalidateRedrawsEverything) {
    grid.at(12, 40).code = 0xCB;
    render();
    const RgbaImage before = rasterizer.frame();
    rasterizer.invalidate();
    EXPECT_EQ(render().count(), ScreenGrid::Rows);
    EXPECT_TRUE(differences(before, rasterizer.frame()).empty());
}
}  // namespace
