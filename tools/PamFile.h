#pragma once
// The pictures the window dumps (ELEPHANT_WINDOW_DUMP) read back: a PAM file of 8-bit RGBA, P7 with
// WIDTH, HEIGHT, DEPTH 4, MAXVAL 255 and TUPLTYPE RGB_ALPHA, the one form the window writes. Any
// other file comes back as a line saying what is wrong with it.
#include <optional>
#include <string>

#include "console/raster/RgbaImage.h"

namespace PamFile {
// The picture in path; none with failure set when the file is missing, of another form, larger
// than MaxSide on a side, or shorter than its header says.
std::optional<RgbaImage> read(const std::string& path, std::string& failure);

inline constexpr int MaxSide = 16384;
}  // namespace PamFile
