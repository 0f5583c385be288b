#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/terminal/AsciiGlyphs.h"

namespace {
constexpr int CodeCount = 256;
constexpr std::uint8_t FirstBoxLine = 0xB3;
constexpr std::uint8_t LastBoxLine = 0xDA;

bool isBlank(int code) { return code == 0x00 || code == 0x20 || code == 0xFF; }

// The arms of a line glyph, each of "u" (up), "d" (down), "l" (left), "r" (right) it reaches.
std::string arms(bool up, bool down, bool left, bool right) {
    return std::string(up ? "u" : "") + (down ? "d" : "") + (left ? "l" : "") + (right ? "r" : "");
}

// The arms of each code page 437 box line, single and double alike, from its picture.
std::string armsOfBoxLine(std::uint8_t code) {
    switch (code) {
        case 0xB3:  // │
        case 0xBA:  // ║
            return arms(true, true, false, false);
        case 0xB4:  // ┤
        case 0xB5:  // ╡
        case 0xB6:  // ╢
        case 0xB9:  // ╣
            return arms(true, true, true, false);
        case 0xB7:  // ╖
        case 0xB8:  // ╕
        case 0xBB:  // ╗
        case 0xBF:  // ┐
            return arms(false, true, true, false);
        case 0xBC:  // ╝
        case 0xBD:  // ╜
        case 0xBE:  // ╛
        case 0xD9:  // ┘
            return arms(true, false, true, false);
        case 0xC0:  // └
        case 0xC8:  // ╚
        case 0xD3:  // ╙
        case 0xD4:  // ╘
            return arms(true, false, false, true);
        case 0xC1:  // ┴
        case 0xCA:  // ╩
        case 0xCF:  // ╧
        case 0xD0:  // ╨
            return arms(true, false, true, true);
        case 0xC2:  // ┬
        case 0xCB:  // ╦
        case 0xD1:  // ╤
        case 0xD2:  // ╥
            return arms(false, true, true, true);
        case 0xC3:  // ├
        case 0xC6:  // ╞
        case 0xC7:  // ╟
        case 0xCC:  // ╠
            return arms(true, true, false, true);
        case 0xC4:  // ─
        case 0xCD:  // ═
            return arms(false, false, true, true);
        case 0xC5:  // ┼
        case 0xCE:  // ╬
        case 0xD7:  // ╫
        case 0xD8:  // ╪
            return arms(true, true, true, true);
        case 0xC9:  // ╔
        case 0xD5:  // ╒
        case 0xD6:  // ╓
        case 0xDA:  // ┌
            return arms(false, true, false, true);
        default:
            return "?";
    }
}

// The arms of the DEC line-drawing characters, as the terminal draws them.
std::string armsOfLineCharacter(char character) {
    switch (character) {
        case 'j':
            return arms(true, false, true, false);
        case 'k':
            return arms(false, true, true, false);
        case 'l':
            return arms(false, true, false, true);
        case 'm':
            return arms(true, false, false, true);
        case 'n':
            return arms(true, true, true, true);
        case 'q':
            return arms(false, false, true, true);
        case 't':
            return arms(true, true, false, true);
        case 'u':
            return arms(true, true, true, false);
        case 'v':
            return arms(true, false, true, true);
        case 'w':
            return arms(false, true, true, true);
        case 'x':
            return arms(true, true, false, false);
        default:
            return "not a line";
    }
}

// Every code stands in as one printable 7-bit character, so each cell keeps one column; exactly
// the box lines come from the line-drawing set, each as the line with the same arms.
TEST(AsciiGlyphsTest, EveryCodeIsOneCharacterAndBoxLinesKeepTheirArms) {
    for (int code = 0; code < CodeCount; ++code) {
        const auto standIn = AsciiGlyphs::standIn(static_cast<std::uint8_t>(code));
        SCOPED_TRACE("code " + std::to_string(code));
        EXPECT_GE(standIn.character, 0x20);
        EXPECT_LE(standIn.character, 0x7E);
        const bool boxLine = code >= FirstBoxLine && code <= LastBoxLine;
        EXPECT_EQ(standIn.lineDrawing, boxLine);
        if (boxLine) {
            EXPECT_EQ(armsOfLineCharacter(standIn.character),
                      armsOfBoxLine(static_cast<std::uint8_t>(code)));
        }
    }
}

// ASCII stands for itself; a glyph that shows something never becomes a blank, and a blank stays
// one; letters with marks become their plain letter, other pictures a character of like shape.
TEST(AsciiGlyphsTest, StandInsAreTheNearestAscii) {
    for (int code = 0x20; code < 0x7F; ++code) {
        EXPECT_EQ(AsciiGlyphs::standIn(static_cast<std::uint8_t>(code)),
                  (AsciiGlyphs::StandIn{static_cast<char>(code), false}));
    }
    for (int code = 0; code < CodeCount; ++code) {
        const auto standIn = AsciiGlyphs::standIn(static_cast<std::uint8_t>(code));
        EXPECT_EQ(standIn.character == ' ', isBlank(code)) << "code " << code;
    }
    struct Case {
        std::uint8_t code;
        char character;
    };
    const Case cases[] = {
        {0x80, 'C'}, {0x81, 'u'}, {0x82, 'e'}, {0x8E, 'A'}, {0x99, 'O'}, {0x9A, 'U'},
        {0xA4, 'n'}, {0xA5, 'N'}, {0xE1, 'B'}, {0xEB, 'd'}, {0x10, '>'}, {0x11, '<'},
        {0x18, '^'}, {0x19, 'v'}, {0xDB, '#'}, {0xF1, '+'}, {0xF3, '<'}, {0xF2, '>'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AsciiGlyphs::standIn(c.code).character, c.character) << "code " << int(c.code);
    }
}

// The line-drawing set replaces the lower-case range and its neighbours, where the box lines are;
// digits, capitals and most signs look alike in both sets.
TEST(AsciiGlyphsTest, SameInBothSetsOutsideTheReplacedRange) {
    for (const char character : std::string_view(" 09AZ@^?#.:")) {
        EXPECT_TRUE(AsciiGlyphs::sameInBothSets(character)) << character;
    }
    for (const char character : std::string_view("_`afjqx~")) {
        EXPECT_FALSE(AsciiGlyphs::sameInBothSets(character)) << character;
    }
}
}  // namespace
