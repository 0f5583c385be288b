#pragma once
// The game's icon: an elephant facing left, "@╦╦", and under its tail the herder that drives it on,
// "  δ", in the PC's text-mode font, enlarged by the largest whole factor that fits and centred on
// black in a square. The window shows it and tools/elephant_icon writes it, from this one drawing.
#include <algorithm>
#include <array>
#include <string_view>

#include "console/raster/RgbaImage.h"
#include "console/raster/TextModeRasterizer.h"

namespace IconPicture {
// The picture's rows of cell codes, from its top left corner.
inline constexpr std::array<std::string_view, 2> Rows{"\x40\xCB\xCB", "\x20\x20\xEB"};
inline constexpr int Columns = static_cast<int>(Rows[0].size());
inline constexpr int Width = Columns * TextModeRasterizer::CellWidth;
inline constexpr int Height = static_cast<int>(Rows.size()) * TextModeRasterizer::CellHeight;
// The smallest square that holds the whole picture, unenlarged.
inline constexpr int MinSize = std::max(Width, Height);

// The icon as a size by size square (1 or more); below MinSize the whole picture reduced, each
// pixel the mean of a block of the enlarged one.
RgbaImage draw(int size);
}  // namespace IconPicture
