#pragma once
// Reads the PAM images of RGBA pixels that the window writes when told to, into the picture type
// the rasterizer draws, so that a test compares the two pixel for pixel.
#include <filesystem>
#include <optional>
#include <string>

#include "console/raster/RgbaImage.h"

namespace PamImage {
// The picture in the file; none when it is missing, short or not an RGBA PAM image of 8 bits.
std::optional<RgbaImage> read(const std::filesystem::path& path);
// Where two pictures differ: empty when they agree, else the count of differing pixels and the
// box around them. Pixels inside `ignored` (x, y, width, height) are not compared.
struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
std::string difference(const RgbaImage& expected, const RgbaImage& actual, Box ignored = {});
}  // namespace PamImage
