#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/Cp437.h"
#include "console/keys/KeyEventTable.h"

// The whole table the window and the page take their key pairs from, written out: each key that
// types no character under each set of modifiers, each character typed, and each character with
// Ctrl and with Alt. A change to any pair a host delivers shows here.
namespace {
using Pair = std::optional<KeyPair>;

constexpr Pair None = std::nullopt;
constexpr Pair extended(std::uint8_t scan) { return KeyPair{0, scan}; }
constexpr Pair pair(std::uint8_t character, std::uint8_t scan) { return KeyPair{character, scan}; }

std::string describe(const Pair& pair) {
    if (!pair) return "none";
    return std::to_string(pair->character) + "/" + std::to_string(pair->scan);
}
std::string codePoint(char32_t character) {
    constexpr int HexDigits = 4;
    std::string digits;
    for (auto value = static_cast<std::uint32_t>(character);
         value != 0 || digits.size() < HexDigits; value >>= HexDigits) {
        digits.insert(digits.begin(), "0123456789ABCDEF"[value & 0xFu]);
    }
    return "U+" + digits;
}

// The eight sets of modifiers, in the order of the table's columns.
constexpr std::size_t ModifierSets = 8;
constexpr std::array<KeyModifiers, ModifierSets> ModifierColumns{{
    {false, false, false},  // alone
    {true, false, false},   // Shift
    {false, true, false},   // Ctrl
    {true, true, false},    // Ctrl+Shift
    {false, false, true},   // Alt
    {true, false, true},    // Alt+Shift
    {false, true, true},    // Alt+Ctrl
    {true, true, true},     // Alt+Ctrl+Shift
}};
using Row = std::array<Pair, ModifierSets>;

// A key without a character: code 0 and one scan code in every column.
constexpr Row scans(std::uint8_t plain, std::uint8_t shift, std::uint8_t ctrl, std::uint8_t alt) {
    return {extended(plain), extended(shift), extended(ctrl), extended(ctrl),
            extended(alt),   extended(alt),   extended(alt),  extended(alt)};
}

struct NamedRow {
    Key key;
    Row pairs;
};
// Alt ranks over Ctrl, Ctrl over Shift: with Alt every column is Alt's scan code, with Ctrl and
// no Alt Ctrl's. Shift changes no cursor or editing key. The keypad with Num Lock off is its
// editing twins; its 5 has no pair. Enter, Escape and Backspace are one pair whatever Shift and
// Ctrl; Shift-Tab is the back tab; with Alt none of them has a pair.
constexpr KeyPair Enter{13, 0x1C};
constexpr KeyPair Escape{27, 0x01};
constexpr KeyPair Tab{9, 0x0F};
constexpr KeyPair BackTab{0, 0x0F};
constexpr KeyPair Backspace{8, 0x0E};
constexpr Row NoPair{None, None, None, None, None, None, None, None};
constexpr Row withoutAlt(KeyPair plain, KeyPair shift) {
    return {plain, shift, plain, shift, None, None, None, None};
}
const std::vector<NamedRow> NamedKeys = {
    // the key, then scans() of its scan codes alone, with Shift, with Ctrl and with Alt
    {Key::Up, scans(0x48, 0x48, 0x8D, 0x98)},
    {Key::Down, scans(0x50, 0x50, 0x91, 0xA0)},
    {Key::Left, scans(0x4B, 0x4B, 0x73, 0x9B)},
    {Key::Right, scans(0x4D, 0x4D, 0x74, 0x9D)},
    {Key::Home, scans(0x47, 0x47, 0x77, 0x97)},
    {Key::End, scans(0x4F, 0x4F, 0x75, 0x9F)},
    {Key::PageUp, scans(0x49, 0x49, 0x84, 0x99)},
    {Key::PageDown, scans(0x51, 0x51, 0x76, 0xA1)},
    {Key::Insert, scans(0x52, 0x52, 0x92, 0xA2)},
    {Key::Delete, scans(0x53, 0x53, 0x93, 0xA3)},
    {Key::F1, scans(0x3B, 0x54, 0x5E, 0x68)},
    {Key::F2, scans(0x3C, 0x55, 0x5F, 0x69)},
    {Key::F3, scans(0x3D, 0x56, 0x60, 0x6A)},
    {Key::F4, scans(0x3E, 0x57, 0x61, 0x6B)},
    {Key::F5, scans(0x3F, 0x58, 0x62, 0x6C)},
    {Key::F6, scans(0x40, 0x59, 0x63, 0x6D)},
    {Key::F7, scans(0x41, 0x5A, 0x64, 0x6E)},
    {Key::F8, scans(0x42, 0x5B, 0x65, 0x6F)},
    {Key::F9, scans(0x43, 0x5C, 0x66, 0x70)},
    {Key::F10, scans(0x44, 0x5D, 0x67, 0x71)},
    {Key::F11, scans(0x85, 0x87, 0x89, 0x8B)},
    {Key::F12, scans(0x86, 0x88, 0x8A, 0x8C)},
    {Key::Enter, withoutAlt(Enter, Enter)},
    {Key::Escape, withoutAlt(Escape, Escape)},
    {Key::Tab, withoutAlt(Tab, BackTab)},
    {Key::Backspace, withoutAlt(Backspace, Backspace)},
    {Key::Keypad0, scans(0x52, 0x52, 0x92, 0xA2)},
    {Key::Keypad1, scans(0x4F, 0x4F, 0x75, 0x9F)},
    {Key::Keypad2, scans(0x50, 0x50, 0x91, 0xA0)},
    {Key::Keypad3, scans(0x51, 0x51, 0x76, 0xA1)},
    {Key::Keypad4, scans(0x4B, 0x4B, 0x73, 0x9B)},
    {Key::Keypad5, NoPair},
    {Key::Keypad6, scans(0x4D, 0x4D, 0x74, 0x9D)},
    {Key::Keypad7, scans(0x47, 0x47, 0x77, 0x97)},
    {Key::Keypad8, scans(0x48, 0x48, 0x8D, 0x98)},
    {Key::Keypad9, scans(0x49, 0x49, 0x84, 0x99)},
    {Key::KeypadPeriod, scans(0x53, 0x53, 0x93, 0xA3)},
    {Key::KeypadEnter, withoutAlt(Enter, Enter)},
};

// Every key without a character, under every set of modifiers, gives the pair of its row; the
// rows name every key, in the order of its enumeration.
TEST(KeyEventTableTest, EveryNamedKeyUnderEveryModifierSet) {
    ASSERT_EQ(NamedKeys.size(), static_cast<std::size_t>(Key::KeypadEnter) + 1);
    for (std::size_t row = 0; row < NamedKeys.size(); ++row) {
        const NamedRow& entry = NamedKeys[row];
        ASSERT_EQ(static_cast<std::size_t>(entry.key), row);
        for (std::size_t column = 0; column < ModifierSets; ++column) {
            const KeyModifiers modifiers = ModifierColumns[column];
            EXPECT_EQ(describe(KeyEventTable::named(entry.key, modifiers)),
                      describe(entry.pairs[column]))
                << "key " << row << " shift " << modifiers.shift << " ctrl " << modifiers.ctrl
                << " alt " << modifiers.alt;
        }
    }
}

// The scan code of each printable ASCII character, from the space (0x20) to the tilde (0x7E):
// the key that types it on a US keyboard, shifted or not.
constexpr char32_t FirstPrintable = 0x20;
constexpr char32_t LastPrintable = 0x7E;
constexpr std::array<std::uint8_t, LastPrintable - FirstPrintable + 1> PrintableScans{{
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,
}};

// The code points the character tables are run over: the Basic Multilingual Plane and samples
// beyond it.
std::vector<char32_t> testedCodePoints() {
    constexpr char32_t PlaneSize = 0x10000;
    std::vector<char32_t> points;
    for (char32_t c = 0; c < PlaneSize; ++c) points.push_back(c);
    points.insert(points.end(), {U'\U0001F418', U'\U0010FFFF', char32_t{0x110000}});
    return points;
}

using Lookup = std::optional<KeyPair> (*)(char32_t);
using CharacterPairs = std::map<char32_t, KeyPair>;
// The pairs named, and none for every other code point.
void expectOverAllCodePoints(Lookup lookUp, const CharacterPairs& pairs) {
    for (const char32_t c : testedCodePoints()) {
        const auto found = pairs.find(c);
        const Pair expected = found == pairs.end() ? None : Pair{found->second};
        EXPECT_EQ(describe(lookUp(c)), describe(expected)) << codePoint(c);
    }
}

// A typed character is its code page 437 code: a printable ASCII character with its key's scan
// code, any other glyph of the code page with scan code 0, except code 3, which would pose as the
// break; control characters, DEL and every character the code page lacks give nothing.
TEST(KeyEventTableTest, EveryTypedCharacter) {
    constexpr std::uint8_t BreakCode = 3;
    constexpr int CodeCount = 256;
    CharacterPairs pairs;
    for (char32_t c = FirstPrintable; c <= LastPrintable; ++c) {
        pairs[c] = {static_cast<std::uint8_t>(c), PrintableScans[c - FirstPrintable]};
    }
    for (int code = 0; code < CodeCount; ++code) {
        const char32_t glyph = Cp437::glyph(static_cast<std::uint8_t>(code));
        if (glyph <= LastPrintable || code == BreakCode) continue;
        pairs[glyph] = {static_cast<std::uint8_t>(code), 0};
    }
    expectOverAllCodePoints(&KeyEventTable::typed, pairs);
}

// Ctrl with a letter of either case is its control code 1 to 26 with the letter's scan code, but
// Ctrl-C is the break and no key, and the codes of Backspace, Tab and Enter are those keys; with
// [ \ ] 6 ^ - _ it is the codes 27 to 31 (27 the Escape key); every other character gives nothing.
TEST(KeyEventTableTest, EveryCharacterWithCtrl) {
    const CharacterPairs letters = {
        {U'a', {1, 0x1E}},  {U'b', {2, 0x30}},  {U'd', {4, 0x20}},  {U'e', {5, 0x12}},
        {U'f', {6, 0x21}},  {U'g', {7, 0x22}},  {U'h', Backspace},  {U'i', Tab},
        {U'j', {10, 0x24}}, {U'k', {11, 0x25}}, {U'l', {12, 0x26}}, {U'm', Enter},
        {U'n', {14, 0x31}}, {U'o', {15, 0x18}}, {U'p', {16, 0x19}}, {U'q', {17, 0x10}},
        {U'r', {18, 0x13}}, {U's', {19, 0x1F}}, {U't', {20, 0x14}}, {U'u', {21, 0x16}},
        {U'v', {22, 0x2F}}, {U'w', {23, 0x11}}, {U'x', {24, 0x2D}}, {U'y', {25, 0x15}},
        {U'z', {26, 0x2C}},
    };
    CharacterPairs pairs = {
        {U'[', Escape},     {U'\\', {28, 0x2B}}, {U']', {29, 0x1B}}, {U'6', {30, 0x07}},
        {U'^', {30, 0x07}}, {U'-', {31, 0x0C}},  {U'_', {31, 0x0C}},
    };
    for (const auto& [letter, pair] : letters) {
        pairs[letter] = pair;
        pairs[letter - U'a' + U'A'] = pair;
    }
    expectOverAllCodePoints(&KeyEventTable::withCtrl, pairs);
}

// Alt with a letter of either case is code 0 and the letter's scan code; every other character
// gives nothing.
TEST(KeyEventTableTest, EveryCharacterWithAlt) {
    CharacterPairs pairs;
    for (char32_t letter = U'a'; letter <= U'z'; ++letter) {
        const KeyPair alt{0, PrintableScans[letter - FirstPrintable]};
        pairs[letter] = alt;
        pairs[letter - U'a' + U'A'] = alt;
    }
    expectOverAllCodePoints(&KeyEventTable::withAlt, pairs);
}
}  // namespace
