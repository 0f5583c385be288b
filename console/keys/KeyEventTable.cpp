/*
 * Turns key events into PC key pairs by searching small constant tables, with PcKeyboard building
 * the pairs. Keys without a character go through named, which tries the scan code table, then the
 * keypad's twins, then the few keys that have character codes. Text goes through typed, and
 * characters held with Ctrl or Alt through withCtrl and withAlt. Nothing is stored between calls,
 * so their order does not matter.
 */
#include "console/keys/KeyEventTable.h"

#include <array>
#include <cstdint>

#include "console/Cp437.h"
#include "console/KeyCodes.h"
#include "console/PcKeyboard.h"

namespace KeyEventTable {
namespace {
constexpr char32_t FirstNonAscii = 0x80;
// Keeps the low five bits, which are the same for both cases of a letter: 'a' (0x61) and 'A'
// (0x41) both give 1, 'z' (0x7A) gives 26.
constexpr char32_t ControlMask = 0x1F;

// The keys without a character, by the scan code they give alone.
struct ExtendedKey {
    Key key;
    std::uint8_t scan;
};
// Enter, Escape, Tab and Backspace are left out on purpose: a row here would be found first and
// hide characterKey's answer for them.
constexpr std::array<ExtendedKey, 22> ExtendedKeys{{
    {Key::Up, Arrows.up},
    {Key::Down, Arrows.down},
    {Key::Left, Arrows.left},
    {Key::Right, Arrows.right},
    {Key::Home, ScanCode::Home},
    {Key::End, ScanCode::End},
    {Key::PageUp, ScanCode::PageUp},
    {Key::PageDown, ScanCode::PageDown},
    {Key::Insert, ScanCode::Insert},
    {Key::Delete, ScanCode::Delete},
    {Key::F1, ScanCode::functionKey(1)},
    {Key::F2, ScanCode::functionKey(2)},
    {Key::F3, ScanCode::functionKey(3)},
    {Key::F4, ScanCode::functionKey(4)},
    {Key::F5, ScanCode::functionKey(5)},
    {Key::F6, ScanCode::functionKey(6)},
    {Key::F7, ScanCode::functionKey(7)},
    {Key::F8, ScanCode::functionKey(8)},
    {Key::F9, ScanCode::functionKey(9)},
    {Key::F10, ScanCode::functionKey(10)},
    {Key::F11, ScanCode::F11},
    {Key::F12, ScanCode::F12},
}};

// The keypad's keys with Num Lock off are their editing twins; its 5 has no pair, and its Enter
// is Enter.
struct KeypadTwin {
    Key keypad;
    std::optional<Key> twin;
};
// No twin is itself a keypad key, which keeps the recursion in named one step deep.
constexpr std::array<KeypadTwin, 12> KeypadTwins{{
    {Key::Keypad0, Key::Insert},
    {Key::Keypad1, Key::End},
    {Key::Keypad2, Key::Down},
    {Key::Keypad3, Key::PageDown},
    {Key::Keypad4, Key::Left},
    {Key::Keypad5, std::nullopt},
    {Key::Keypad6, Key::Right},
    {Key::Keypad7, Key::Home},
    {Key::Keypad8, Key::Up},
    {Key::Keypad9, Key::PageUp},
    {Key::KeypadPeriod, Key::Delete},
    {Key::KeypadEnter, Key::Enter},
}};

// The control code Ctrl gives with these characters besides the letters.
struct ControlCharacter {
    char32_t character;
    std::uint8_t code;
};
// Listed rather than masked because '6' and '-' do not follow the mask: 0x36 would give 0x16 and
// 0x2D would give 0x0D, not the 0x1E and 0x1F they share with '^' and '_'.
constexpr std::array<ControlCharacter, 7> ControlCharacters{{
    {U'[', 0x1B},
    {U'\\', 0x1C},
    {U']', 0x1D},
    {U'6', 0x1E},
    {U'^', 0x1E},
    {U'-', 0x1F},
    {U'_', 0x1F},
}};

bool isAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

// Enter, Escape and Backspace are one pair whatever Shift and Ctrl, and none with Alt; Shift-Tab
// is the back tab.
std::optional<KeyPair> characterKey(Key key, KeyModifiers modifiers) {
    // Tested before the key, so Alt outranks Shift: Alt-Shift-Tab gives none, not the back tab.
    // Ctrl is not looked at, so Ctrl-Tab is Tab.
    if (modifiers.alt) return std::nullopt;
    switch (key) {
        case Key::Enter:
            return PcKeyboard::Enter;
        case Key::Escape:
            return PcKeyboard::Escape;
        case Key::Backspace:
            return PcKeyboard::Backspace;
        case Key::Tab:
            return modifiers.shift ? PcKeyboard::BackTab : PcKeyboard::Tab;
        default:
            return std::nullopt;
    }
}
}  // namespace

std::optional<KeyPair> named(Key key, KeyModifiers modifiers) {
    for (const ExtendedKey& entry : ExtendedKeys) {
        if (entry.key == key) return PcKeyboard::extended(entry.scan, modifiers);
    }
    for (const KeypadTwin& entry : KeypadTwins) {
        if (entry.keypad != key) continue;
        if (!entry.twin) return std::nullopt;
        // Starts again with the twin and the same modifiers: Keypad7 becomes Home and is found
        // among the scan codes, KeypadEnter becomes Enter and ends in characterKey.
        return named(*entry.twin, modifiers);
    }
    return characterKey(key, modifiers);
}

std::optional<KeyPair> typed(char32_t character) {
    // ASCII control characters take this path too; the answer for them is left to printable.
    if (character < FirstNonAscii) return PcKeyboard::printable(character);
    const std::optional<std::uint8_t> code = Cp437::fromGlyph(character);
    if (!code) return std::nullopt;
    return PcKeyboard::character(*code);
}

std::optional<KeyPair> withCtrl(char32_t character) {
    if (isAsciiLetter(character)) {
        // Ctrl-C is not singled out here: its code 3 goes to control like any other letter's.
        return PcKeyboard::control(static_cast<std::uint8_t>(character & ControlMask));
    }
    for (const ControlCharacter& entry : ControlCharacters) {
        if (entry.character == character) return PcKeyboard::control(entry.code);
    }
    return std::nullopt;
}

std::optional<KeyPair> withAlt(char32_t character) { return PcKeyboard::altLetter(character); }
}  // namespace KeyEventTable
