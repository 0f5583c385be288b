#pragma once
// A picture for the tests of the picture files: every pixel differs from its neighbours, alpha
// included, so that a row or a channel out of place shows.
#include <cstdint>

#include "console/raster/RgbaImage.h"

inline RgbaImage patterned(int width, int height) {
    RgbaImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(
                x, y,
                Rgba{static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 13),
                     static_cast<std::uint8_t>(x ^ y), static_cast<std::uint8_t>(x + y)});
        }
    }
    return image;
}
