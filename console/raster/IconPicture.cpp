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

// The picture at its largest whole factor, centred in a size by size square of at least MinSize.
RgbaImage enlarged(int size) {
    const RgbaImage picture = cells();
    const RgbaImage scaled = ImageScaler::scale(
        picture, ImageScaler::fittingFactor(picture.width(), picture.height(), size, size));
    RgbaImage square(size, size);
    const int left = (size - scaled.width()) / 2;
    const int top = (size - scaled.height()) / 2;
    for (int y = 0; y < scaled.height(); ++y) {
        for (int x = 0; x < scaled.width(); ++x)
            square.setPixel(left + x, top + y, scaled.pixel(x, y));
    }
    return square;
}

// Each reduction by reduction block of source as the mean of its pixels, rounded to nearest.
RgbaImage reduced(const RgbaImage& source, int reduction) {
    RgbaImage target(source.width() / reduction, source.height() / reduction);
    const int area = reduction * reduction;
    for (int y = 0; y < target.height(); ++y) {
        for (int x = 0; x < target.width(); ++x) {
            int red = 0;
            int green = 0;
            int blue = 0;
            for (int dy = 0; dy < reduction; ++dy) {
                for (int dx = 0; dx < reduction; ++dx) {
                    const Rgba pixel = source.pixel(x * reduction + dx, y * reduction + dy);
                    red += pixel.red;
                    green += pixel.green;
                    blue += pixel.blue;
                }
            }
            target.setPixel(x, y,
                            Rgba{static_cast<std::uint8_t>((red + area / 2) / area),
                                 static_cast<std::uint8_t>((green + area / 2) / area),
                                 static_cast<std::uint8_t>((blue + area / 2) / area)});
        }
    }
    return target;
}
}  // namespace

RgbaImage draw(int size) {
    if (size >= MinSize) return enlarged(size);
    // A square too small for the whole picture shows all of it reduced, as the desktop's smallest
    // icons need, rather than a fragment.
    const int reduction = (MinSize + size - 1) / size;
    return reduced(enlarged(size * reduction), reduction);
}
}  // namespace IconPicture
