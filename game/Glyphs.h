#pragma once
// The cell codes the pieces are drawn with: the herder's one cell and the elephant's three, one
// string for each way it can face.
#include <array>
#include <string_view>

inline constexpr std::string_view HerderGlyph{"\xEB"};
// Indexed by an elephant's facing: 0 left (the head in the leftmost cell), 1 right.
inline constexpr std::array<std::string_view, 2> ElephantGlyphs{"\x40\xCB\xCB", "\xCB\xCB\x3F"};

// The glyph strings as the game holds them for the whole run, set once at start-up.
struct Glyphs {
    std::string_view herder;
    std::array<std::string_view, 2> elephant;
};

inline constexpr Glyphs StandardGlyphs{HerderGlyph, ElephantGlyphs};
