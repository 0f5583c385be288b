#pragma once
// Code page 437 in Unicode: every one of the 256 codes has a glyph, the control range included, so
// that a terminal shows each code and never takes it for a control byte, and a character typed
// from any host maps back to its code.
#include <cstdint>
#include <optional>

namespace Cp437 {
// The glyph shown for a code; 0x00 shows as a space and 0xFF as U+00A0.
char32_t glyph(std::uint8_t code);
// The code whose glyph is this character, where code page 437 has it.
std::optional<std::uint8_t> fromGlyph(char32_t ch);
// True for glyphs that East Asian terminals may draw two columns wide.
bool ambiguousWidth(std::uint8_t code);
}  // namespace Cp437
