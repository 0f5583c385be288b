/*
 * Checks how WebKeyMap::pairOf turns a key event from the page (a usage, modifier bits, a typed
 * character and a pressed flag) into a character and scan code, or into nothing. The tests are
 * tables: press builds the event, pair or extended builds the answer, and expectPairs compares the
 * two row by row. No state passes from one row to the next, so rows can be added or reordered
 * freely.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/host/web/WebKeyMap.h"

namespace {
// USB HID usages of the keys the cases press.
constexpr std::int32_t UsageA = 0x04;
constexpr std::int32_t UsageC = 0x06;
constexpr std::int32_t UsageQ = 0x14;
constexpr std::int32_t UsageY = 0x1C;
constexpr std::int32_t UsageZ = 0x1D;
constexpr std::int32_t Usage6 = 0x23;
constexpr std::int32_t UsageEnter = 0x28;
constexpr std::int32_t UsageEscape = 0x29;
constexpr std::int32_t UsageTab = 0x2B;
constexpr std::int32_t UsageSpace = 0x2C;
constexpr std::int32_t UsageF1 = 0x3A;
constexpr std::int32_t UsageF2 = 0x3B;
constexpr std::int32_t UsageF3 = 0x3C;
constexpr std::int32_t UsageF4 = 0x3D;
constexpr std::int32_t UsageF10 = 0x43;
constexpr std::int32_t UsageF12 = 0x45;
constexpr std::int32_t UsageHome = 0x4A;
constexpr std::int32_t UsageRight = 0x4F;
constexpr std::int32_t UsageLeft = 0x50;
constexpr std::int32_t UsageDown = 0x51;
constexpr std::int32_t UsageUp = 0x52;
constexpr std::int32_t UsageKeypadEnter = 0x58;
constexpr std::int32_t UsageKeypad5 = 0x5D;
constexpr std::int32_t UsageKeypad8 = 0x60;
constexpr std::int32_t UsageKeypadPeriod = 0x63;
constexpr std::int32_t UsageNonUsBackslash = 0x64;

// Modifiers are bits joined with |, as in Ctrl | Shift, so zero means that none is held.
constexpr std::int32_t None = 0;
constexpr std::int32_t Shift = WebKeyEvent::Shift;
constexpr std::int32_t Ctrl = WebKeyEvent::Ctrl;
constexpr std::int32_t Alt = WebKeyEvent::Alt;
constexpr std::int32_t Meta = WebKeyEvent::Meta;

// One row: the label printed when it fails, the event, and the pair it must give, where nullopt
// means that the event gives no key.
struct Case {
    const char* what;
    WebKeyEvent event;
    std::optional<KeyPair> expected;
};

// A typed value of 0 stands for a key that reported no character. The cast is needed because
// braces refuse the narrowing from char32_t to a signed 32-bit field. The final 1 marks the key as
// pressed.
WebKeyEvent press(std::int32_t usage, std::int32_t modifiers, char32_t typed = 0) {
    return {usage, modifiers, static_cast<std::int32_t>(typed), 1};
}
std::optional<KeyPair> pair(std::uint8_t character, std::uint8_t scan) {
    return KeyPair{character, scan};
}
// Keys without a character carry 0 there and are told apart by the scan code alone: Up is 0 with
// 0x48.
std::optional<KeyPair> extended(std::uint8_t scan) { return KeyPair{0, scan}; }

// Writes both halves in decimal so that a failure can be read: 'a' with scan 0x1E becomes "97/30".
std::string describe(const std::optional<KeyPair>& pair) {
    if (!pair) return "none";
    return std::to_string(pair->character) + "/" + std::to_string(pair->scan);
}

// EXPECT rather than ASSERT, so a failing row doesn't hide the ones after it.
void expectPairs(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(describe(WebKeyMap::pairOf(c.event)), describe(c.expected)) << c.what;
    }
}
}  // namespace

// The game's keys arrive as the PC's pairs: the arrows, the space bar, F1 to F4 and F10.
TEST(WebKeyMapTest, TheGamesKeys) {
    expectPairs({
        {"Up", press(UsageUp, None), extended(0x48)},
        {"Down", press(UsageDown, None), extended(0x50)},
        {"Left", press(UsageLeft, None), extended(0x4B)},
        {"Right", press(UsageRight, None), extended(0x4D)},
        {"Space", press(UsageSpace, None, U' '), pair(' ', 0x39)},
        {"F1", press(UsageF1, None), extended(0x3B)},
        {"F2", press(UsageF2, None), extended(0x3C)},
        {"F3", press(UsageF3, None), extended(0x3D)},
        {"F4", press(UsageF4, None), extended(0x3E)},
        {"F10", press(UsageF10, None), extended(0x44)},
    });
}

// Keys that type nothing go by their usage, with their modifiers, whatever character the page
// reported; the keypad's keys do so only while they type none.
TEST(WebKeyMapTest, NamedKeysGoByUsage) {
    // A modifier changes the scan code itself: F1 goes from 0x3B to 0x54 with Shift. Keypad 8 has
    // one usage but two results: with no character it is Up, 0 with 0x48; with '8' typed it takes
    // the scan of the 8 in the top row, 0x09.
    expectPairs({
        {"Shift-F1", press(UsageF1, Shift), extended(0x54)},
        {"Ctrl-Left", press(UsageLeft, Ctrl), extended(0x73)},
        {"Alt-Up", press(UsageUp, Alt), extended(0x98)},
        {"F12", press(UsageF12, None), extended(0x86)},
        {"Ctrl-Home", press(UsageHome, Ctrl), extended(0x77)},
        {"Enter", press(UsageEnter, None), pair(0x0D, 0x1C)},
        {"keypad Enter", press(UsageKeypadEnter, None), pair(0x0D, 0x1C)},
        {"Escape", press(UsageEscape, None), pair(0x1B, 0x01)},
        {"Shift-Tab", press(UsageTab, Shift), extended(0x0F)},
        {"keypad 8 without Num Lock", press(UsageKeypad8, None), extended(0x48)},
        {"keypad 8 with Num Lock", press(UsageKeypad8, None, U'8'), pair('8', 0x09)},
        {"keypad point with Num Lock", press(UsageKeypadPeriod, None, U'.'), pair('.', 0x34)},
        {"keypad 5 without Num Lock", press(UsageKeypad5, None), std::nullopt},
    });
}

// Characters come as the keyboard layout typed them, not as the key's place on a US keyboard.
TEST(WebKeyMapTest, CharactersComeAsTyped) {
    // The scan code follows the character, not the key pressed: usage Y typing 'z' gives 0x2C, the
    // scan of Z. Accented letters get their code page 437 byte with scan 0.
    expectPairs({
        {"a", press(UsageA, None, U'a'), pair('a', 0x1E)},
        {"Shift-a", press(UsageA, Shift, U'A'), pair('A', 0x1E)},
        {"z on a German Y key", press(UsageY, None, U'z'), pair('z', 0x2C)},
        {"y on a German Z key", press(UsageZ, None, U'y'), pair('y', 0x15)},
        {"a on a French Q key", press(UsageQ, None, U'a'), pair('a', 0x1E)},
        {"< on the key left of Z", press(UsageNonUsBackslash, None, U'<'), pair('<', 0x33)},
        {"\u00E9", press(0x1F, None, U'\u00E9'), pair(0x82, 0)},
        {"\u00F1 typed with AltGr", press(0x11, None, U'\u00F1'), pair(0xA4, 0)},
        {"\u20AC, which code page 437 lacks", press(0x08, None, U'\u20AC'), std::nullopt},
    });
}

// Ctrl and Alt go with the character typed, else with the key's own letter; Ctrl-C is never a
// key (the page hands it over as the break).
TEST(WebKeyMapTest, CtrlAndAltWithCharacters) {
    // With Ctrl a letter keeps its low five bits, so 'z' (0x7A) gives 0x1A, and Shift makes no
    // difference. Ctrl-6 doesn't follow that rule: it gives 0x1E, not 0x16. Alt drops the
    // character and keeps the letter's scan.
    expectPairs({
        {"Ctrl-a", press(UsageA, Ctrl, U'a'), pair(0x01, 0x1E)},
        {"Ctrl-Shift-A", press(UsageA, Ctrl | Shift, U'A'), pair(0x01, 0x1E)},
        {"Ctrl-z on a German Y key", press(UsageY, Ctrl, U'z'), pair(0x1A, 0x2C)},
        {"Ctrl-a without a character", press(UsageA, Ctrl), pair(0x01, 0x1E)},
        {"Ctrl-6", press(Usage6, Ctrl, U'6'), pair(0x1E, 0x07)},
        {"Ctrl-c", press(UsageC, Ctrl, U'c'), std::nullopt},
        {"Alt-a", press(UsageA, Alt, U'a'), extended(0x1E)},
        {"Alt-q without a character", press(UsageQ, Alt), extended(0x10)},
        {"Alt-6", press(Usage6, Alt, U'6'), std::nullopt},
        {"Ctrl-Alt-a", press(UsageA, Ctrl | Alt, U'a'), std::nullopt},
    });
}

// Releases, keys held with Meta and events the page could not name give nothing.
TEST(WebKeyMapTest, NoPairForReleasesMetaAndUnknownKeys) {
    WebKeyEvent release = press(UsageLeft, None);
    release.pressed = 0;
    // The release still carries its typed 'a', so only the pressed flag separates it from a key
    // that gives a pair.
    WebKeyEvent releasedLetter = press(UsageA, None, U'a');
    releasedLetter.pressed = 0;
    expectPairs({
        {"Left released", release, std::nullopt},
        {"a released", releasedLetter, std::nullopt},
        {"Meta-Left", press(UsageLeft, Meta), std::nullopt},
        {"Meta-a", press(UsageA, Meta, U'a'), std::nullopt},
        {"unknown key", press(0, None), std::nullopt},
        {"a lone modifier", press(0xE1, Shift), std::nullopt},
    });
}
