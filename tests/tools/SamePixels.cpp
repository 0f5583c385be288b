// Compares two PNG files by their pixels, not their bytes (which follow the compressor that wrote
// them): exit status 0 when both decode to the same size and pixels, 1 when they differ (saying
// where first), 2 when one cannot be read. For the checks of the committed pictures.
//
//   png_same_pixels A.png B.png
#include <cstdio>
#include <optional>
#include <string>

#include "tools/PngFile.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: png_same_pixels A.png B.png\n");
        return 2;
    }
    std::string failure;
    const std::optional<RgbaImage> a = PngFile::read(argv[1], failure);
    const std::optional<RgbaImage> b = a ? PngFile::read(argv[2], failure) : std::nullopt;
    if (!a || !b) {
        std::fprintf(stderr, "png_same_pixels: %s\n", failure.c_str());
        return 2;
    }
    if (a->width() != b->width() || a->height() != b->height()) {
        std::fprintf(stderr, "%s is %dx%d, %s is %dx%d\n", argv[1], a->width(), a->height(),
                     argv[2], b->width(), b->height());
        return 1;
    }
    for (int y = 0; y < a->height(); ++y) {
        for (int x = 0; x < a->width(); ++x) {
            if (!(a->pixel(x, y) == b->pixel(x, y))) {
                std::fprintf(stderr, "%s and %s differ first at pixel %d,%d\n", argv[1], argv[2], x,
                             y);
                return 1;
            }
        }
    }
    return 0;
}
