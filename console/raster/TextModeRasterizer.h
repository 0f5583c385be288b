#pragma once
// Draws the 80x25 grid as the PC's colour text mode showed it: 9x16-pixel cells in a 720x400 RGBA
// frame, the built-in font, the ninth pixel column of the line-drawing codes, the palette and the
// underline cursor. It keeps the cells it last drew and redraws only what changed; when the cursor
// blinks is the host's to say.
#include <array>
#include <cstdint>
#include <vector>

#include "console/ScreenGrid.h"
#include "console/raster/ChangedRows.h"
#include "console/raster/RgbaImage.h"
#include "console/raster/TextPalette.h"

class TextModeRasterizer {
  public:
    static constexpr int CellWidth = 9;
    static constexpr int CellHeight = 16;
    static constexpr int Width = ScreenGrid::Columns * CellWidth;
    static constexpr int Height = ScreenGrid::Rows * CellHeight;
    // The codes whose ninth column repeats their eighth, so that line-drawing glyphs join.
    static constexpr std::uint8_t FirstJoinedCode = 0xC0;
    static constexpr std::uint8_t LastJoinedCode = 0xDF;
    // The normal underline cursor, scan lines 6 to 7 of the 8-line cell, as the graphics adapter's
    // cursor emulation moves it into the 16-line cell: lines 13 and 14, the last line left blank.
    static constexpr int CursorFirstLine = 13;
    static constexpr int CursorLastLine = 14;

    // A black frame; the first render draws every cell.
    TextModeRasterizer();

    // Brings the frame up to this grid and cursor and returns the rows that changed. The cursor
    // shows when it is visible and cursorLit (the blink's lit half), in its cell's foreground
    // colour across the cell's full width; a cursor off the grid shows nowhere.
    ChangedRows render(const ScreenGrid& grid, const Cursor& cursor, bool cursorLit);
    // The next render draws every cell again (after the host lost its copy of the frame).
    void invalidate() { drawn_ = false; }

    const RgbaImage& frame() const { return frame_; }

  private:
    static constexpr int NoCell = -1;

    // Every pattern of a cell's nine-pixel line, 0 (all background) to all set.
    static constexpr unsigned LinePatterns = 1u << CellWidth;
    static constexpr int AttributeCount = 256;

    // The nine pixels of each line pattern in an attribute's colours, made when first drawn.
    const RgbaImage::Pixel* linesOf(std::uint8_t attribute);
    void drawCell(int index, Cell cell, bool withCursor);

    RgbaImage frame_;
    std::array<Cell, ScreenGrid::CellCount> cells_{};
    std::array<RgbaImage::Pixel, TextPalette::ColourCount> colours_{};
    std::array<std::vector<RgbaImage::Pixel>, AttributeCount> lines_;
    int cursorIndex_ = NoCell;  // the cell the cursor was last drawn in
    bool drawn_ = false;
};
