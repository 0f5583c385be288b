#include "console/terminal/AsciiGlyphs.h"

#include <array>
#include <string_view>

namespace {
constexpr int CodeCount = 256;
constexpr std::uint8_t FirstLine = 0xB3;
constexpr std::uint8_t LastLine = 0xDA;
constexpr char FirstReplaced = 0x5F;
constexpr char LastReplaced = 0x7E;

// The stand-in of every code, sixteen to a line; the box lines' entries (0xB3 to 0xDA) are only
// placeholders, their characters are in LineCharacters.
constexpr std::string_view Plain =
    " oO****.#o#ooJJ*"  // 0x00: ☺ ☻ ♥ ♦ ♣ ♠ • ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼
    "><|!PS-|^v><L-^v"  // 0x10: ► ◄ ↕ ‼ ¶ § ▬ ↨ ↑ ↓ → ← ∟ ↔ ▲ ▼
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?"
    "@ABCDEFGHIJKLMNO"
    "PQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmno"
    "pqrstuvwxyz{|}~^"  // 0x7F: ⌂
    "CueaaaaceeeiiiAA"  // 0x80: Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    "EaAooouuyOUcLYPf"  // 0x90: É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    "aiounNao?--%%!<>"  // 0xA0: á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « »
    ":%#-------------"  // 0xB0: ░ ▒ ▓, then box lines
    "----------------"  // 0xC0: box lines
    "-----------#####"  // 0xD0: box lines, then █ ▄ ▌ ▐ ▀
    "aBGpSsutFOOd8fen"  // 0xE0: α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩
    "=+><()/~o..vn2# ";  // 0xF0: ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■, no-break space
static_assert(Plain.size() == CodeCount);

// The DEC line-drawing character of each box line from 0xB3 to 0xDA, the one with the same arms:
// j ┘, k ┐, l ┌, m └, n ┼, q ─, t ├, u ┤, v ┴, w ┬, x │.
constexpr std::string_view LineCharacters =
    "xuuukkuxkjjjk"     // 0xB3: │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    "mvwtqnttmlvwtqnv"  // 0xC0: └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    "vwwmmllnnjl";      // 0xD0: ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌
static_assert(LineCharacters.size() == LastLine - FirstLine + 1);

constexpr std::array<AsciiGlyphs::StandIn, CodeCount> makeTable() {
    std::array<AsciiGlyphs::StandIn, CodeCount> table{};
    for (int code = 0; code < CodeCount; ++code) {
        if (code >= FirstLine && code <= LastLine) {
            table[code] = {LineCharacters[code - FirstLine], true};
        } else {
            table[code] = {Plain[code], false};
        }
    }
    return table;
}
constexpr std::array<AsciiGlyphs::StandIn, CodeCount> Table = makeTable();
}  // namespace

namespace AsciiGlyphs {
StandIn standIn(std::uint8_t code) { return Table[code]; }

bool sameInBothSets(char character) {
    return character < FirstReplaced || character > LastReplaced;
}
}  // namespace AsciiGlyphs
