/*
 * Builds the pictures the window tests compare against, by running a screen of codes through the
 * game's own rasterizer. The codes first fill a grid, which is rendered to a frame; that frame is
 * then enlarged into an image of the window's size, either by a whole factor or by the 4:3 scaler.
 * Pixels outside the placed area keep the new image's initial value and form the border. The box
 * of a cell span uses the same placement as the whole-factor picture, so it fits only that one.
 */
#include "tests/e2e/WindowPicture.h"

#include "console/host/sdl/WindowLayout.h"
#include "console/raster/AspectScaler.h"
#include "console/raster/TextModeRasterizer.h"

namespace {
TextModeRasterizer rasterized(const std::vector<std::string>& rows, const Cursor& cursor,
                              bool cursorLit) {
    ScreenGrid grid;
    for (int row = 1; row <= ScreenGrid::Rows && row <= static_cast<int>(rows.size()); ++row) {
        const std::string& codes = rows[static_cast<std::size_t>(row - 1)];
        for (int column = 1; column <= ScreenGrid::Columns; ++column) {
            const auto at = static_cast<std::size_t>(column - 1);
            // Grid positions count from 1, string positions from 0. The cast keeps codes from 0x80
            // up positive where char is signed.
            grid.at(row, column).code =
                at < codes.size() ? static_cast<std::uint8_t>(codes[at]) : 0x20;
        }
    }
    TextModeRasterizer rasterizer;
    rasterizer.render(grid, cursor, cursorLit);
    return rasterizer;
}

WindowLayout::Placement placement(int width, int height) {
    return WindowLayout::place(TextModeRasterizer::Width, TextModeRasterizer::Height, width,
                               height);
}
}  // namespace

RgbaImage windowPicture(const std::vector<std::string>& rows, int width, int height,
                        const Cursor& cursor, bool cursorLit) {
    const TextModeRasterizer rasterizer = rasterized(rows, cursor, cursorLit);
    const WindowLayout::Placement place = placement(width, height);
    // Only whole factors are compared pixel for pixel: the window is never made smaller than the
    // picture in these tests.
    const int factor = place.width / TextModeRasterizer::Width;
    RgbaImage picture(width, height);
    for (int y = 0; y < place.height; ++y) {
        for (int x = 0; x < place.width; ++x) {
            // Dividing repeats each frame pixel factor times both ways: at factor 2, x 0 and 1
            // both read column 0. The factor must be at least 1.
            picture.setPixel(place.x + x, place.y + y,
                             rasterizer.frame().pixel(x / factor, y / factor));
        }
    }
    return picture;
}

RgbaImage fourByThreeWindowPicture(const std::vector<std::string>& rows, int width, int height) {
    const TextModeRasterizer rasterizer = rasterized(rows, Cursor{}, false);
    const AspectScaler::Area area = AspectScaler::fit(width, height);
    AspectScaler scaler(TextModeRasterizer::Width, TextModeRasterizer::Height, area.width,
                        area.height);
    const RgbaImage shown = scaler.scale(rasterizer.frame());
    RgbaImage picture(width, height);
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            picture.setPixel(area.x + x, area.y + y, shown.pixel(x, y));
        }
    }
    return picture;
}

PamImage::Box cellBox(const CellSpan& span, int width, int height) {
    const WindowLayout::Placement place = placement(width, height);
    const int factor = place.width / TextModeRasterizer::Width;
    // The last column is inclusive: row 4, columns 1 to 1, gives a box one cell wide, three cell
    // heights below the picture's top.
    return {place.x + (span.firstColumn - 1) * TextModeRasterizer::CellWidth * factor,
            place.y + (span.row - 1) * TextModeRasterizer::CellHeight * factor,
            (span.lastColumn - span.firstColumn + 1) * TextModeRasterizer::CellWidth * factor,
            TextModeRasterizer::CellHeight * factor};
}
