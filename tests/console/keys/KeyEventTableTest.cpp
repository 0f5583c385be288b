/*
 * Holds KeyEventTable to fixed tables of expected pairs, each a character code and a scan code, or
 * no pair at all. Named keys go through named together with their modifiers, while characters go
 * through one of three lookups: typed, withCtrl or withAlt. Each test lists its cases and hands
 * them to expectNamed or expectCharacters, which turn both the result and the expectation into
 * text with describe and compare the two strings. The tests share constants and helpers but no
 * changing state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/keys/KeyEventTable.h"

namespace {
// The three flags stand in the order shift, ctrl, alt, so {false, true, true} is Alt with Ctrl.
// Swapping two of them would still compile and silently test another combination.
constexpr KeyModifiers Plain{};
constexpr KeyModifiers Shift{true, false, false};
constexpr KeyModifiers Ctrl{false, true, false};
constexpr KeyModifiers Alt{false, false, true};
constexpr KeyModifiers CtrlShift{true, true, false};
constexpr KeyModifiers AltCtrl{false, true, true};
constexpr KeyModifiers AltShift{true, false, true};

// Character 0 marks a key that has no character, so the scan code alone tells such keys apart. The
// optional return type lets these results stand in one table beside std::nullopt.
std::optional<KeyPair> extended(std::uint8_t scan) { return KeyPair{0, scan}; }
std::optional<KeyPair> pair(std::uint8_t character, std::uint8_t scan) {
    return KeyPair{character, scan};
}

// Gives both sides of a comparison a readable form, so a failure shows numbers instead of raw
// bytes. Both parts are printed in decimal: Enter's 13 and 0x1C become "13/28". A real pair
// contains a slash, so it can't be mistaken for "none".
std::string describe(const std::optional<KeyPair>& pair) {
    if (!pair) return "none";
    return std::to_string(pair->character) + "/" + std::to_string(pair->scan);
}

// One row of a table: the key, the modifiers held with it, and the pair it must give, where
// std::nullopt means the key must give none.
struct NamedCase {
    Key key;
    KeyModifiers modifiers;
    std::optional<KeyPair> expected;
};

void expectNamed(const std::vector<NamedCase>& cases) {
    for (const NamedCase& c : cases) {
        // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports every
        // wrong row. The message carries the key's enum value and the three flags because the
        // strings compared don't say which row they came from.
        EXPECT_EQ(describe(KeyEventTable::named(c.key, c.modifiers)), describe(c.expected))
            << "key " << static_cast<int>(c.key) << " shift " << c.modifiers.shift << " ctrl "
            << c.modifiers.ctrl << " alt " << c.modifiers.alt;
    }
}

// The cursor and editing keys give code 0 and their scan code, alone, with Shift, Ctrl and Alt.
TEST(KeyEventTableTest, CursorAndEditingKeys) {
    // Ctrl and Alt are checked for all ten keys, Shift only for Up and Delete, which keep their
    // plain codes. The Alt codes are the plain ones plus 0x50, as Up's 0x48 becomes 0x98. The Ctrl
    // codes have no common offset: Up goes from 0x48 to 0x8D, but Left from 0x4B to 0x73.
    expectNamed({
        {Key::Up, Plain, extended(0x48)},     {Key::Down, Plain, extended(0x50)},
        {Key::Left, Plain, extended(0x4B)},   {Key::Right, Plain, extended(0x4D)},
        {Key::Home, Plain, extended(0x47)},   {Key::End, Plain, extended(0x4F)},
        {Key::PageUp, Plain, extended(0x49)}, {Key::PageDown, Plain, extended(0x51)},
        {Key::Insert, Plain, extended(0x52)}, {Key::Delete, Plain, extended(0x53)},
        {Key::Up, Shift, extended(0x48)},     {Key::Delete, Shift, extended(0x53)},
        {Key::Up, Ctrl, extended(0x8D)},      {Key::Down, Ctrl, extended(0x91)},
        {Key::Left, Ctrl, extended(0x73)},    {Key::Right, Ctrl, extended(0x74)},
        {Key::Home, Ctrl, extended(0x77)},    {Key::End, Ctrl, extended(0x75)},
        {Key::PageUp, Ctrl, extended(0x84)},  {Key::PageDown, Ctrl, extended(0x76)},
        {Key::Insert, Ctrl, extended(0x92)},  {Key::Delete, Ctrl, extended(0x93)},
        {Key::Up, Alt, extended(0x98)},       {Key::Down, Alt, extended(0xA0)},
        {Key::Left, Alt, extended(0x9B)},     {Key::Right, Alt, extended(0x9D)},
        {Key::Home, Alt, extended(0x97)},     {Key::End, Alt, extended(0x9F)},
        {Key::PageUp, Alt, extended(0x99)},   {Key::PageDown, Alt, extended(0xA1)},
        {Key::Insert, Alt, extended(0xA2)},   {Key::Delete, Alt, extended(0xA3)},
    });
}

// F1 to F10 give 0x3B to 0x44, with Shift 0x54 to 0x5D, Ctrl 0x5E to 0x67, Alt 0x68 to 0x71;
// F11 and F12 give 0x85 and 0x86 and their own modified pairs.
TEST(KeyEventTableTest, FunctionKeys) {
    std::vector<NamedCase> cases;
    for (int i = 0; i < 10; ++i) {
        // Counts on F1 to F10 being consecutive, in order, in the Key enum; a value put between
        // them would pair keys with the wrong codes. With i = 9 the key is F10 and its plain code
        // 0x3B + 9 = 0x44.
        const Key key = static_cast<Key>(static_cast<int>(Key::F1) + i);
        const auto offset = static_cast<std::uint8_t>(i);
        cases.push_back({key, Plain, extended(0x3B + offset)});
        cases.push_back({key, Shift, extended(0x54 + offset)});
        cases.push_back({key, Ctrl, extended(0x5E + offset)});
        cases.push_back({key, Alt, extended(0x68 + offset)});
    }
    // F11 and F12 can't join the loop, since their codes don't carry on its runs: F10 plain is
    // 0x44, yet F11 is 0x85. Here the two keys alternate, so each modifier adds 2: F11 goes 0x85,
    // 0x87, 0x89, 0x8B.
    cases.insert(cases.end(), {
                                  {Key::F11, Plain, extended(0x85)},
                                  {Key::F12, Plain, extended(0x86)},
                                  {Key::F11, Shift, extended(0x87)},
                                  {Key::F12, Shift, extended(0x88)},
                                  {Key::F11, Ctrl, extended(0x89)},
                                  {Key::F12, Ctrl, extended(0x8A)},
                                  {Key::F11, Alt, extended(0x8B)},
                                  {Key::F12, Alt, extended(0x8C)},
                              });
    expectNamed(cases);
}

// With several modifiers Alt ranks over Ctrl, and Ctrl over Shift.
TEST(KeyEventTableTest, AltRanksOverCtrlOverShift) {
    // Each expected code belongs to one modifier alone, which shows that the lower one is ignored
    // and not combined. F1 with Alt and Ctrl gives Alt's 0x68, not Ctrl's 0x5E, and F12 with Ctrl
    // and Shift gives Ctrl's 0x8A, not Shift's 0x88.
    expectNamed({
        {Key::F1, AltCtrl, extended(0x68)},
        {Key::F1, AltShift, extended(0x68)},
        {Key::F1, CtrlShift, extended(0x5E)},
        {Key::Up, AltCtrl, extended(0x98)},
        {Key::F12, CtrlShift, extended(0x8A)},
    });
}

// Enter, Escape, Tab and Backspace give their character codes; Shift-Tab is the back tab; with
// Alt none of them has a pair.
TEST(KeyEventTableTest, CharacterKeys) {
    // Tab and back tab share scan code 0x0F and differ only in the character, 9 against 0. Shift
    // decides this even when Ctrl is held too, so Ctrl-Shift-Tab is the back tab, unlike the
    // function keys, where Ctrl hides Shift.
    expectNamed({
        {Key::Enter, Plain, pair(13, 0x1C)},
        {Key::Escape, Plain, pair(27, 0x01)},
        {Key::Tab, Plain, pair(9, 0x0F)},
        {Key::Backspace, Plain, pair(8, 0x0E)},
        {Key::Enter, Shift, pair(13, 0x1C)},
        {Key::Enter, Ctrl, pair(13, 0x1C)},
        {Key::Escape, Shift, pair(27, 0x01)},
        {Key::Backspace, Ctrl, pair(8, 0x0E)},
        {Key::Tab, Shift, extended(0x0F)},
        {Key::Tab, Ctrl, pair(9, 0x0F)},
        {Key::Tab, CtrlShift, extended(0x0F)},
        {Key::Enter, Alt, std::nullopt},
        {Key::Escape, Alt, std::nullopt},
        {Key::Tab, Alt, std::nullopt},
        {Key::Backspace, Alt, std::nullopt},
    });
}

// The keypad with Num Lock off is its editing twins; its 5 has no pair; its Enter is Enter.
TEST(KeyEventTableTest, KeypadIsItsEditingTwins) {
    // The codes repeat those of the cursor and editing keys, so a change to one set must be made
    // in the other. Modifiers carry over as well: keypad 8 with Ctrl gives Ctrl-Up's 0x8D, and
    // keypad 6 with Alt gives Alt-Right's 0x9D.
    expectNamed({
        {Key::Keypad8, Plain, extended(0x48)},
        {Key::Keypad2, Plain, extended(0x50)},
        {Key::Keypad4, Plain, extended(0x4B)},
        {Key::Keypad6, Plain, extended(0x4D)},
        {Key::Keypad7, Plain, extended(0x47)},
        {Key::Keypad1, Plain, extended(0x4F)},
        {Key::Keypad9, Plain, extended(0x49)},
        {Key::Keypad3, Plain, extended(0x51)},
        {Key::Keypad0, Plain, extended(0x52)},
        {Key::KeypadPeriod, Plain, extended(0x53)},
        {Key::Keypad8, Ctrl, extended(0x8D)},
        {Key::Keypad6, Alt, extended(0x9D)},
        {Key::Keypad5, Plain, std::nullopt},
        {Key::Keypad5, Ctrl, std::nullopt},
        {Key::KeypadEnter, Plain, pair(13, 0x1C)},
        {Key::KeypadEnter, Alt, std::nullopt},
    });
}

// Needs no modifiers field, because the lookup function passed beside the table already stands for
// one.
struct CharacterCase {
    char32_t character;
    std::optional<KeyPair> expected;
};

// Takes a plain function pointer, so typed, withCtrl and withAlt must stay static members with
// this exact signature to be passed here.
void expectCharacters(std::optional<KeyPair> (*lookUp)(char32_t),
                      const std::vector<CharacterCase>& cases) {
    for (const CharacterCase& c : cases) {
        EXPECT_EQ(describe(lookUp(c.character)), describe(c.expected))
            << "U+" << std::hex << static_cast<std::uint32_t>(c.character);
    }
}

// A typed character is its code page 437 code, with the key's scan code for what the PC's
// keyboard has; characters code page 437 lacks and control characters give nothing.
TEST(KeyEventTableTest, TypedCharacters) {
    // Characters on the same key share its scan code: 'a' and 'A' have 0x1E, '1' and '!' have
    // 0x02. Those without a key on that keyboard get scan code 0, which also keeps ☺, code 1,
    // apart from Ctrl-A, which is 1 with 0x1E.
    expectCharacters(&KeyEventTable::typed, {
                                                {U'a', pair('a', 0x1E)},
                                                {U'A', pair('A', 0x1E)},
                                                {U' ', pair(' ', 0x39)},
                                                {U'1', pair('1', 0x02)},
                                                {U'!', pair('!', 0x02)},
                                                {U'~', pair('~', 0x29)},
                                                {U'/', pair('/', 0x35)},
                                                {U'\u03B4', pair(0xEB, 0)},  // δ
                                                {U'\u00E9', pair(0x82, 0)},  // é
                                                {U'\u2554', pair(0xC9, 0)},  // ╔
                                                {U'\u263A', pair(0x01, 0)},  // ☺
                                                {U'\u00A0', pair(0xFF, 0)},  // no-break space
                                                {U'\u20AC', std::nullopt},   // €
                                                {U'\r', std::nullopt},
                                                {U'\x1B', std::nullopt},
                                                {U'\x7F', std::nullopt},
                                                {U'\0', std::nullopt},
                                            });
}

// Ctrl with a letter is its control code; with [ \ ] 6 - the codes 27 to 31; Ctrl-C is the
// break, never a key; the codes that stand for Tab, Enter and Backspace are those keys.
TEST(KeyEventTableTest, CtrlWithCharacters) {
    // A letter's code is its place in the alphabet whatever its case, so 'a' is 1 and 'z' is 26.
    // Where the code is that of a named key, the scan code is that key's too: 'i' gives 9 with
    // Tab's 0x0F, and '[' gives 27 with Escape's 0x01.
    expectCharacters(&KeyEventTable::withCtrl, {
                                                   {U'a', pair(1, 0x1E)},
                                                   {U'A', pair(1, 0x1E)},
                                                   {U'z', pair(26, 0x2C)},
                                                   {U'x', pair(24, 0x2D)},
                                                   {U'c', std::nullopt},
                                                   {U'C', std::nullopt},
                                                   {U'i', pair(9, 0x0F)},
                                                   {U'm', pair(13, 0x1C)},
                                                   {U'h', pair(8, 0x0E)},
                                                   {U'[', pair(27, 0x01)},
                                                   {U'\\', pair(0x1C, 0x2B)},
                                                   {U']', pair(0x1D, 0x1B)},
                                                   {U'6', pair(0x1E, 0x07)},
                                                   {U'-', pair(0x1F, 0x0C)},
                                                   {U'1', std::nullopt},
                                                   {U'@', std::nullopt},
                                                   {U'\u03B4', std::nullopt},
                                               });
}

// Alt with a letter is code 0 and the letter's scan code; with anything else it is nothing.
TEST(KeyEventTableTest, AltWithCharacters) {
    // With no character code to collide with a named key, 'm' keeps its own scan code 0x32 here,
    // where Ctrl gives it Enter's 0x1C. A digit gives nothing, although typed knows a scan code
    // for it.
    expectCharacters(&KeyEventTable::withAlt, {
                                                  {U'x', extended(0x2D)},
                                                  {U'X', extended(0x2D)},
                                                  {U'q', extended(0x10)},
                                                  {U'm', extended(0x32)},
                                                  {U'1', std::nullopt},
                                                  {U' ', std::nullopt},
                                                  {U'\u00E9', std::nullopt},
                                              });
}
}  // namespace
