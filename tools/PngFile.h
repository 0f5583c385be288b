#pragma once
// PNG files of the tools' pictures, through libpng: a picture written as 8-bit RGBA, and a file
// read back as one (for the checks that compare a drawn picture with a committed one pixel by
// pixel). Each failure comes back as a line saying what went wrong.
#include <optional>
#include <string>

#include "console/raster/RgbaImage.h"

namespace PngFile {
// Writes the picture to path (replacing the file there); false with failure set when it cannot.
bool write(const std::string& path, const RgbaImage& image, std::string& failure);
// The picture in path, whatever the file's colour type and depth, as 8-bit RGBA; none with failure
// set when the file is missing, no PNG, or larger than MaxSide on a side.
std::optional<RgbaImage> read(const std::string& path, std::string& failure);

inline constexpr int MaxSide = 16384;
}  // namespace PngFile
