#include "console/raster/IconPicture.h"

#include <algorithm>
#include <cstdint>

#include "console/ScreenGrid.h"
#include "console/raster/ImageScaler.h"

namespace IconPicture {
namespace {
// The picture's cells as the text mode draws them, cut out of the frame's top left corner.
RgbaImage cells() {
    ScreenGrid grid;
    for (std::size_t row = 0; row < Rows.size(); ++row) {
        for (std::size_t column = 0; column < Rows[row].size(); ++column) {
            grid.at(static_cast<int>(row) + 1, static_cast<int>(column) + 1).code =
                static_cast<std::uint8_t>(Rows[row][column]);
        }
    }
    TextModeRasterizer rasterizer;
    rasterizer.render(grid, Cursor{}, false);
    RgbaImage cut(Width, Height);
    for (int y = 0; y < cut.height(); ++y) {
        for (int x = 0; x < cut.width(); ++x) cut.setPixel(x, y, rasterizer.frame().pixel(x, y));
    }
    return cut;
}
}  // namespace

RgbaImage draw(int size) {
    const RgbaImage picture = cells();
    const RgbaImage scaled = ImageScaler::scale(
        picture, ImageScaler::fittingFactor(picture.width(), picture.height(), size, size));
    RgbaImage square(size, size);
    const int left = (size - scaled.width()) / 2;
    const int top = (size - scaled.height()) / 2;
    for (int y = std::max(0, -top); y < std::min(scaled.height(), size - top); ++y) {
        for (int x = std::max(0, -left); x < std::min(scaled.width(), size - left); ++x) {
            square.setPixel(left + x, top + y, scaled.pixel(x, y));
        }
    }
    return square;
}
}  // namespace IconPicture
