#pragma once
// The PC's 8x16 text-mode font: 256 glyphs in code page 437 order, built into the program from the
// console font at build time, so nothing is read at run time. Row 0 is a glyph's top line; bit 7 of
// a row is its leftmost pixel.
#include <array>
#include <cstdint>

namespace TextFont {
inline constexpr int GlyphCount = 256;
inline constexpr int Width = 8;
inline constexpr int Height = 16;

using Glyph = std::array<std::uint8_t, Height>;

// The sixteen rows of a code's glyph.
const Glyph& glyph(std::uint8_t code);
}  // namespace TextFont
