#pragma once
// Code page 437 for a terminal that takes no UTF-8: every code as one 7-bit character, so that each
// cell still takes one column. The box lines come from the terminal's DEC line-drawing set (single
// lines only, so a double line shows as the single line with the same arms); every other glyph is
// its nearest ASCII stand-in.
#include <cstdint>

namespace AsciiGlyphs {
struct StandIn {
    char character;    // 0x20 to 0x7E
    bool lineDrawing;  // drawn from the DEC line-drawing set, else from ASCII
    bool operator==(const StandIn&) const = default;
};

StandIn standIn(std::uint8_t code);
// True when the character looks the same in ASCII and in the DEC line-drawing set, which replaces
// only 0x5F to 0x7E: such a character needs no switch of set.
bool sameInBothSets(char character);
}  // namespace AsciiGlyphs
