/*
 * Loads a picture for a test and sums up in one string how two pictures differ, with sizes settled
 * before any pixel is compared.
 */
#include "tests/support/PamImage.h"

#include <algorithm>
#include <string>

#include "tools/PamFile.h"

namespace PamImage {
std::optional<RgbaImage> read(const std::filesystem::path& path) {
    // The reason for a failed read is dropped here; the caller sees only an empty optional.
    std::string failure;
    return PamFile::read(path.string(), failure);
}

std::string difference(const RgbaImage& expected, const RgbaImage& actual, Box ignored) {
    if (expected.width() != actual.width() || expected.height() != actual.height()) {
        return "sizes differ: " + std::to_string(expected.width()) + "x" +
               std::to_string(expected.height()) + " expected, " + std::to_string(actual.width()) +
               "x" + std::to_string(actual.height()) + " shown";
    }
    int differing = 0;
    // The box starts inside out, so the first difference sets all four sides: at (2, 1) in a 4x4
    // picture, left drops from 4 to 2 and right rises from -1 to 2.
    int left = expected.width();
    int top = expected.height();
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            // Far edges are exclusive: x 2 with width 3 skips columns 2 to 4, and the default zero
            // width skips none.
            if (x >= ignored.x && x < ignored.x + ignored.width && y >= ignored.y &&
                y < ignored.y + ignored.height) {
                continue;
            }
            if (expected.pixel(x, y) == actual.pixel(x, y)) continue;
            ++differing;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (differing == 0) return {};
    return std::to_string(differing) + " pixels differ, within x " + std::to_string(left) + " to " +
           std::to_string(right) + ", y " + std::to_string(top) + " to " + std::to_string(bottom);
}
}  // namespace PamImage
