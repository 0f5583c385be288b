#include <gtest/gtest.h>
#include <iconv.h>

#include <array>
#include <cstdint>
#include <optional>
#include <set>

#include "console/Cp437.h"

namespace {
constexpr int CodeCount = 256;

// The glyph the host's own IBM437 converter gives for one code, or nothing when it has none.
std::optional<char32_t> hostGlyph(std::uint8_t code) {
    iconv_t converter = iconv_open("UTF-32LE", "IBM437");
    // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv's own failure value
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    char in[1] = {static_cast<char>(code)};
    unsigned char out[8] = {};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = sizeof in;
    std::size_t outLeft = sizeof out;
    const std::size_t result = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1) || outLeft != sizeof out - 4) return std::nullopt;
    return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

bool hasOwnPicture(int code) { return code < 0x20 || code == 0x7F || code == 0xFF; }

// The codes whose glyph the converter does not supply: the pictures of the control range, the
// house at 0x7F and the no-break space at 0xFF.
constexpr std::array<char32_t, 0x20> ControlPictures = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};
constexpr char32_t House = U'\u2302';
constexpr char32_t NoBreakSpace = U'\u00A0';

// Every code outside the control range agrees with the host's IBM437 conversion.
TEST(Cp437Test, PrintableCodesMatchHostConverter) {
    ASSERT_TRUE(hostGlyph('A').has_value()) << "the host has no IBM437 converter";
    for (int code = 0; code < CodeCount; ++code) {
        if (hasOwnPicture(code)) continue;
        const auto expected = hostGlyph(static_cast<std::uint8_t>(code));
        ASSERT_TRUE(expected.has_value()) << "code " << code;
        EXPECT_EQ(static_cast<std::uint32_t>(Cp437::glyph(static_cast<std::uint8_t>(code))),
                  static_cast<std::uint32_t>(*expected))
            << "code " << code;
    }
}

// The control range, 0x7F and 0xFF show their fixed pictures, never a control character.
TEST(Cp437Test, ControlRangeShowsPictures) {
    for (int code = 0; code < 0x20; ++code) {
        EXPECT_EQ(static_cast<std::uint32_t>(Cp437::glyph(static_cast<std::uint8_t>(code))),
                  static_cast<std::uint32_t>(ControlPictures[code]))
            << "code " << code;
    }
    EXPECT_EQ(Cp437::glyph(0x7F), House);
    EXPECT_EQ(Cp437::glyph(0xFF), NoBreakSpace);
    for (int code = 0; code < CodeCount; ++code) {
        const char32_t g = Cp437::glyph(static_cast<std::uint8_t>(code));
        EXPECT_FALSE(g < 0x20 || (g >= 0x7F && g < 0xA0)) << "code " << code << " is a control";
    }
}

// fromGlyph undoes glyph for every code but 0x00, whose space reads back as 0x20.
TEST(Cp437Test, FromGlyphIsTheInverse) {
    std::set<char32_t> seen;
    for (int code = 1; code < CodeCount; ++code) {
        const char32_t g = Cp437::glyph(static_cast<std::uint8_t>(code));
        EXPECT_TRUE(seen.insert(g).second) << "glyph of code " << code << " is not unique";
        EXPECT_EQ(Cp437::fromGlyph(g), std::optional<std::uint8_t>(code)) << "code " << code;
    }
    EXPECT_EQ(Cp437::fromGlyph(U' '), std::optional<std::uint8_t>(0x20));
    EXPECT_EQ(Cp437::fromGlyph(U'\u20AC'), std::nullopt);  // the euro sign is not in the page
    EXPECT_EQ(Cp437::fromGlyph(U'\x1b'), std::nullopt);
}

// Box drawing, Greek and the arrows are ambiguous in width; ASCII and the blocks' halves are not.
TEST(Cp437Test, AmbiguousWidthFollowsTheGlyphs) {
    for (std::uint8_t code : {0x18, 0x1A, 0xB3, 0xC4, 0xC9, 0xCB, 0xCD, 0xDB, 0xE0, 0xEB, 0xF8}) {
        EXPECT_TRUE(Cp437::ambiguousWidth(code)) << "code " << int(code);
    }
    for (int code = 0x20; code < 0x7F; ++code) {
        EXPECT_FALSE(Cp437::ambiguousWidth(static_cast<std::uint8_t>(code))) << "code " << code;
    }
    for (std::uint8_t code : {0x00, 0x01, 0x7F, 0x80, 0x9E, 0xDE, 0xFF}) {
        EXPECT_FALSE(Cp437::ambiguousWidth(code)) << "code " << int(code);
    }
}
}  // namespace
