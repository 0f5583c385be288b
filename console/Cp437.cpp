/*
 * Translates between single-byte PC character codes and Unicode code points through constant
 * tables, so no call changes state or depends on an earlier one. The glyph table is indexed by
 * code in one direction and searched in the other. The space is its only repeated entry, so the
 * search settles that case beforehand. A separate list of codes is expanded while compiling into
 * one flag per code, which makes the width question a plain index as well.
 */
#include "console/Cp437.h"

#include <array>

namespace {
// Covers the full range of std::uint8_t, which is why the lookups by code need no bounds check.
constexpr int CodeCount = 256;
constexpr std::uint8_t SpaceCode = 0x20;
constexpr char32_t SpaceGlyph = U' ';

// Code 0x00 and 0x20 both show as a space; 0x01 to 0x1F and 0x7F carry the pictures the PC's
// character generator draws for them, 0xFF a no-break space.
constexpr std::array<char32_t, CodeCount> Glyphs = {
    U'\u0020', U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',  // 0x00
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',  // 0x10
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U'\u0020', U'\u0021', U'\u0022', U'\u0023', U'\u0024', U'\u0025', U'\u0026', U'\u0027',  // 0x20
    U'\u0028', U'\u0029', U'\u002A', U'\u002B', U'\u002C', U'\u002D', U'\u002E', U'\u002F',
    U'\u0030', U'\u0031', U'\u0032', U'\u0033', U'\u0034', U'\u0035', U'\u0036', U'\u0037',  // 0x30
    U'\u0038', U'\u0039', U'\u003A', U'\u003B', U'\u003C', U'\u003D', U'\u003E', U'\u003F',
    U'\u0040', U'\u0041', U'\u0042', U'\u0043', U'\u0044', U'\u0045', U'\u0046', U'\u0047',  // 0x40
    U'\u0048', U'\u0049', U'\u004A', U'\u004B', U'\u004C', U'\u004D', U'\u004E', U'\u004F',
    U'\u0050', U'\u0051', U'\u0052', U'\u0053', U'\u0054', U'\u0055', U'\u0056', U'\u0057',  // 0x50
    U'\u0058', U'\u0059', U'\u005A', U'\u005B', U'\u005C', U'\u005D', U'\u005E', U'\u005F',
    U'\u0060', U'\u0061', U'\u0062', U'\u0063', U'\u0064', U'\u0065', U'\u0066', U'\u0067',  // 0x60
    U'\u0068', U'\u0069', U'\u006A', U'\u006B', U'\u006C', U'\u006D', U'\u006E', U'\u006F',
    U'\u0070', U'\u0071', U'\u0072', U'\u0073', U'\u0074', U'\u0075', U'\u0076', U'\u0077',  // 0x70
    U'\u0078', U'\u0079', U'\u007A', U'\u007B', U'\u007C', U'\u007D', U'\u007E', U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',  // 0x80
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',  // 0x90
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',  // 0xA0
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',  // 0xB0
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',  // 0xC0
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',  // 0xD0
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',  // 0xE0
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',  // 0xF0
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// The codes whose glyph's East Asian width is Ambiguous in Unicode's EastAsianWidth.txt: a
// terminal set up for East Asian text may draw such a glyph two columns wide.
constexpr std::uint8_t AmbiguousCodes[] = {
    0x03, 0x05, 0x06, 0x07, 0x09, 0x0B, 0x0C, 0x0D, 0x12, 0x14, 0x15, 0x18, 0x19, 0x1A, 0x1B, 0x1C,
    0x1D, 0x1E, 0x1F, 0x81, 0x82, 0x85, 0x88, 0x8A, 0x8D, 0x91, 0x92, 0x95, 0x97, 0xA0, 0xA1, 0xA2,
    0xA3, 0xA6, 0xA7, 0xA8, 0xAB, 0xAC, 0xAD, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9,
    0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9,
    0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9,
    0xDA, 0xDB, 0xDC, 0xDD, 0xDF, 0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB,
    0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF2, 0xF3, 0xF6, 0xF7, 0xF8, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE,
};

// Spreads the list into flags during compilation, so a query costs one index instead of a search:
// 0x03 is listed and becomes true, 0x04 is not and stays false.
constexpr std::array<bool, CodeCount> makeAmbiguousTable() {
    // The braces set every flag to false first; the loop only ever writes true.
    std::array<bool, CodeCount> table{};
    for (std::uint8_t code : AmbiguousCodes) table[code] = true;
    return table;
}
constexpr std::array<bool, CodeCount> Ambiguous = makeAmbiguousTable();
}  // namespace

namespace Cp437 {
// Any byte is a valid index. 0x0D yields U+266A, a note, rather than a carriage return. Passing
// the result to fromGlyph gives the same code back, except that 0x00 returns as 0x20.
char32_t glyph(std::uint8_t code) { return Glyphs[code]; }

// Matches exact code points, without folding look-alikes: U+00E9 gives 0x82, but Greek beta U+03B2
// gives nothing because 0xE1 holds U+00DF. Control characters find nothing either, as U+000D is no
// entry of the table.
std::optional<std::uint8_t> fromGlyph(char32_t ch) {
    // A space is always code 0x20, never the code 0x00 that only shows as one.
    if (ch == SpaceGlyph) return SpaceCode;
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never reach 256,
    // leaving the loop endless for an absent character.
    for (int code = 0; code < CodeCount; ++code) {
        if (Glyphs[code] == ch) return static_cast<std::uint8_t>(code);
    }
    return std::nullopt;
}

// Takes a code, not a character, so a caller holding a character needs fromGlyph first.
bool ambiguousWidth(std::uint8_t code) { return Ambiguous[code]; }
}  // namespace Cp437
