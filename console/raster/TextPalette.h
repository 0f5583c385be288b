#pragma once
// The sixteen colours of the PC's colour text mode, and which of them an attribute byte picks: the
// low four bits the foreground, the high four the background (all sixteen, as with the blink bit
// given over to bright backgrounds; the game only writes 0x07, grey on black).
#include <cstdint>

#include "console/raster/RgbaImage.h"

namespace TextPalette {
inline constexpr int ColourCount = 16;

// Colour 0..15 (only the low four bits count): black, blue, green, cyan, red, magenta, brown, light
// grey, then their bright forms.
Rgba colour(int index);
Rgba foreground(std::uint8_t attribute);
Rgba background(std::uint8_t attribute);
}  // namespace TextPalette
