#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "console/Cp437.h"
#include "console/raster/TextFont.h"

namespace {
constexpr std::uint8_t PsfMagic0 = 0x36;
constexpr std::uint8_t PsfMagic1 = 0x04;
constexpr std::uint8_t PsfHasUnicodeTable = 0x02;
constexpr std::uint8_t PsfHas512Glyphs = 0x01;
constexpr std::size_t PsfHeaderSize = 4;
constexpr char16_t PsfSequenceStart = 0xFFFE;
constexpr char16_t PsfGlyphEnd = 0xFFFF;

// The console font the table was built from, as the build left it beside the table (plain PSF 1).
struct PsfFont {
    std::uint8_t mode = 0;
    std::uint8_t height = 0;
    std::vector<std::uint8_t> bitmap;
    // The Unicode characters each glyph stands for, from the font's own table.
    std::vector<std::set<char32_t>> characters;
};

PsfFont readPsf() {
    std::ifstream in(ELEPHANT_FONT_PSF, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    PsfFont font;
    if (bytes.size() < PsfHeaderSize || bytes[0] != PsfMagic0 || bytes[1] != PsfMagic1) return font;
    font.mode = bytes[2];
    font.height = bytes[3];
    const std::size_t glyphs = (font.mode & PsfHas512Glyphs) != 0 ? 512 : 256;
    const std::size_t bitmapEnd = PsfHeaderSize + glyphs * font.height;
    if (bytes.size() < bitmapEnd) return font;
    font.bitmap.assign(bytes.begin() + PsfHeaderSize,
                       bytes.begin() + static_cast<std::ptrdiff_t>(bitmapEnd));
    if ((font.mode & PsfHasUnicodeTable) == 0) return font;
    font.characters.resize(glyphs);
    std::size_t glyph = 0;
    bool inSequence = false;
    for (std::size_t at = bitmapEnd; at + 1 < bytes.size() && glyph < glyphs; at += 2) {
        const auto unit = static_cast<char16_t>(bytes[at] | bytes[at + 1] << 8);
        if (unit == PsfGlyphEnd) {
            ++glyph;
            inSequence = false;
        } else if (unit == PsfSequenceStart) {
            inSequence = true;  // combining sequences name no single character
        } else if (!inSequence) {
            font.characters[glyph].insert(unit);
        }
    }
    return font;
}

// A glyph drawn as sixteen rows of '#' (set) and '.' (clear), leftmost pixel first.
using Picture = std::array<std::string, TextFont::Height>;

Picture pictureOf(const TextFont::Glyph& glyph) {
    Picture picture;
    for (int line = 0; line < TextFont::Height; ++line) {
        for (int bit = TextFont::Width - 1; bit >= 0; --bit) {
            picture[static_cast<std::size_t>(line)] +=
                (glyph[static_cast<std::size_t>(line)] >> bit) & 1 ? '#' : '.';
        }
    }
    return picture;
}

// The built-in table is the console font's bitmap, every row of all 256 glyphs.
TEST(TextFontTest, TableIsTheConsoleFontsBitmap) {
    const PsfFont font = readPsf();
    ASSERT_EQ(font.height, TextFont::Height) << "no 8x16 PSF 1 font at " << ELEPHANT_FONT_PSF;
    ASSERT_GE(font.bitmap.size(), std::size_t{TextFont::GlyphCount} * TextFont::Height);
    for (int code = 0; code < TextFont::GlyphCount; ++code) {
        const TextFont::Glyph& glyph = TextFont::glyph(static_cast<std::uint8_t>(code));
        for (int line = 0; line < TextFont::Height; ++line) {
            ASSERT_EQ(glyph[static_cast<std::size_t>(line)],
                      font.bitmap[static_cast<std::size_t>(code * TextFont::Height + line)])
                << "code " << code << ", line " << line;
        }
    }
}

// The font's glyphs stand in code page 437 order: each glyph's own Unicode list holds the
// character code page 437 gives its code (code 0, which shows as a blank, excepted).
TEST(TextFontTest, GlyphsStandInCodePage437Order) {
    const PsfFont font = readPsf();
    ASSERT_EQ(font.characters.size(), std::size_t{TextFont::GlyphCount})
        << "the font has no Unicode table";
    for (int code = 1; code < TextFont::GlyphCount; ++code) {
        const char32_t expected = Cp437::glyph(static_cast<std::uint8_t>(code));
        EXPECT_TRUE(font.characters[static_cast<std::size_t>(code)].contains(expected))
            << "code " << code << " is not U+" << std::hex << static_cast<std::uint32_t>(expected);
    }
}

struct GlyphCase {
    std::uint8_t code;
    const char* name;
    Picture picture;
};

// clang-format off
const GlyphCase GlyphCases[] = {
    {0x01, "smiling face", {
        "........", "........", ".######.", "#......#", "#.#..#.#", "#......#", "#......#", "#.####.#",
        "#..##..#", "#......#", "#......#", ".######.", "........", "........", "........", "........"}},
    {0xC9, "double down and right", {
        "........", "........", "........", "........", "........", "..######", "..##....", "..##.###",
        "..##.##.", "..##.##.", "..##.##.", "..##.##.", "..##.##.", "..##.##.", "..##.##.", "..##.##."}},
    {0xDB, "full block", {
        "########", "########", "########", "########", "########", "########", "########", "########",
        "########", "########", "########", "########", "########", "########", "########", "########"}},
    {0xEB, "small delta", {
        "........", "........", "...####.", "..##....", "...##...", "....##..", "..#####.", ".##..##.",
        ".##..##.", ".##..##.", ".##..##.", "..####..", "........", "........", "........", "........"}},
};
// clang-format on

// The glyphs the game and its pen are drawn with look as they should: ☺, ╔, █ and δ.
TEST(TextFontTest, KnownGlyphsHaveTheirShapes) {
    for (const GlyphCase& c : GlyphCases) {
        EXPECT_EQ(pictureOf(TextFont::glyph(c.code)), c.picture) << c.name;
    }
}
}  // namespace
