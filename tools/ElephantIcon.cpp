// Draws the game's icon: an elephant, "@╦╦", and the herder behind it on the row below, "  δ", in
// the PC's text-mode font through the window's own rasterizer, enlarged by the largest whole factor
// that fits and centred on black in a square, written as a PNG.
//
//   elephant_icon SIZE FILE.png      e.g. elephant_icon 64 docs/elephant.png
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/ScreenGrid.h"
#include "console/raster/ImageScaler.h"
#include "console/raster/PngEncoder.h"
#include "console/raster/TextModeRasterizer.h"
#include "game/Glyphs.h"

namespace {
constexpr int MinSize = 16;
constexpr int MaxSize = 1024;

// The elephant facing left, and under its tail the herder that drives it on.
std::vector<std::string> pictureLines() {
    return {std::string(ElephantGlyphs[0]), "  " + std::string(HerderGlyph)};
}

// The picture's cells as the text mode draws them, cut out of the frame's top left corner.
RgbaImage cells(const std::vector<std::string>& lines) {
    ScreenGrid grid;
    std::size_t columns = 0;
    for (std::size_t row = 0; row < lines.size(); ++row) {
        columns = std::max(columns, lines[row].size());
        for (std::size_t i = 0; i < lines[row].size(); ++i) {
            grid.at(static_cast<int>(row) + 1, static_cast<int>(i) + 1).code =
                static_cast<std::uint8_t>(lines[row][i]);
        }
    }
    TextModeRasterizer rasterizer;
    rasterizer.render(grid, Cursor{}, false);
    RgbaImage cut(static_cast<int>(columns) * TextModeRasterizer::CellWidth,
                  static_cast<int>(lines.size()) * TextModeRasterizer::CellHeight);
    for (int y = 0; y < cut.height(); ++y) {
        for (int x = 0; x < cut.width(); ++x) cut.setPixel(x, y, rasterizer.frame().pixel(x, y));
    }
    return cut;
}

RgbaImage icon(int size) {
    const RgbaImage picture = cells(pictureLines());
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
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: elephant_icon SIZE FILE.png\n");
        return 2;
    }
    const int size = std::atoi(argv[1]);
    if (size < MinSize || size > MaxSize) {
        std::fprintf(stderr, "elephant_icon: SIZE must lie in %d..%d\n", MinSize, MaxSize);
        return 2;
    }
    const std::vector<std::uint8_t> png = PngEncoder::encode(icon(size));
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "elephant_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
