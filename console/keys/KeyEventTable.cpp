#include "console/keys/KeyEventTable.h"

#include <array>
#include <cstdint>
#include <string>

#include "console/Cp437.h"
#include "console/terminal/KeySequenceTable.h"

namespace KeyEventTable {
namespace {
constexpr std::uint8_t EnterByte = 0x0D;
constexpr std::uint8_t EscapeByte = 0x1B;
constexpr std::uint8_t TabByte = 0x09;
constexpr std::uint8_t BackspaceByte = 0x08;
constexpr char32_t FirstPrintable = 0x20;
constexpr char32_t AsciiDelete = 0x7F;
constexpr std::uint8_t ControlMask = 0x1F;
constexpr char TildeFinal = '~';
constexpr char BackTabFinal = 'Z';  // "CSI Z", the back tab of Shift-Tab

// The modifier parameter of a terminal's key sequences: 1 plus Shift 1, Alt 2, Ctrl 4.
int modifierParameter(KeyModifiers modifiers) {
    return 1 + (modifiers.shift ? 1 : 0) + (modifiers.alt ? 2 : 0) + (modifiers.ctrl ? 4 : 0);
}
bool anyModifier(KeyModifiers modifiers) {
    return modifiers.shift || modifiers.ctrl || modifiers.alt;
}

// "CSI final" or "CSI 1;m final", as a terminal sends the arrows, Home, End and F1 to F4.
std::optional<KeyPair> letterSequence(char final, KeyModifiers modifiers) {
    const std::string parameters =
        anyModifier(modifiers) ? "1;" + std::to_string(modifierParameter(modifiers)) : "";
    return KeySequenceTable::controlSequence(parameters, final, false);
}

// "CSI p ~" or "CSI p;m ~", as a terminal sends the editing keys and F5 to F12.
std::optional<KeyPair> tildeSequence(int code, KeyModifiers modifiers) {
    std::string parameters = std::to_string(code);
    if (anyModifier(modifiers)) parameters += ";" + std::to_string(modifierParameter(modifiers));
    return KeySequenceTable::controlSequence(parameters, TildeFinal, false);
}

// Enter, Escape and Backspace send one byte whatever Shift and Ctrl; with Alt an Escape would lead
// it, and no key of the PC's table answers to that.
std::optional<KeyPair> singleByteKey(std::uint8_t byte, KeyModifiers modifiers) {
    if (modifiers.alt) return std::nullopt;
    return KeySequenceTable::singleByte(byte);
}

std::optional<KeyPair> tabKey(KeyModifiers modifiers) {
    if (modifiers.alt) return std::nullopt;
    if (modifiers.shift) return KeySequenceTable::controlSequence("", BackTabFinal, false);
    return KeySequenceTable::singleByte(TabByte);
}

// The keypad's keys with Num Lock off send what their editing twins send; its 5 sends nothing the
// table knows, and its Enter is Enter.
struct KeypadTwin {
    Key keypad;
    std::optional<Key> twin;
};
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

// The keys a terminal sends as "CSI [1;m] final".
struct LetterKey {
    Key key;
    char final;
};
constexpr std::array<LetterKey, 10> LetterKeys{{
    {Key::Up, 'A'},
    {Key::Down, 'B'},
    {Key::Right, 'C'},
    {Key::Left, 'D'},
    {Key::Home, 'H'},
    {Key::End, 'F'},
    {Key::F1, 'P'},
    {Key::F2, 'Q'},
    {Key::F3, 'R'},
    {Key::F4, 'S'},
}};
// The keys a terminal sends as "CSI p [;m] ~", with their p (16 and 22 are skipped, as on the
// vt220).
struct TildeKey {
    Key key;
    int code;
};
constexpr std::array<TildeKey, 12> TildeKeys{{
    {Key::Insert, 2},
    {Key::Delete, 3},
    {Key::PageUp, 5},
    {Key::PageDown, 6},
    {Key::F5, 15},
    {Key::F6, 17},
    {Key::F7, 18},
    {Key::F8, 19},
    {Key::F9, 20},
    {Key::F10, 21},
    {Key::F11, 23},
    {Key::F12, 24},
}};

// The control code Ctrl gives with these characters besides the letters, as a terminal sends it.
struct ControlCharacter {
    char32_t character;
    std::uint8_t code;
};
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
}  // namespace

std::optional<KeyPair> named(Key key, KeyModifiers modifiers) {
    for (const LetterKey& entry : LetterKeys) {
        if (entry.key == key) return letterSequence(entry.final, modifiers);
    }
    for (const TildeKey& entry : TildeKeys) {
        if (entry.key == key) return tildeSequence(entry.code, modifiers);
    }
    for (const KeypadTwin& entry : KeypadTwins) {
        if (entry.keypad != key) continue;
        if (!entry.twin) return std::nullopt;
        return named(*entry.twin, modifiers);
    }
    switch (key) {
        case Key::Enter:
            return singleByteKey(EnterByte, modifiers);
        case Key::Escape:
            return singleByteKey(EscapeByte, modifiers);
        case Key::Backspace:
            return singleByteKey(BackspaceByte, modifiers);
        case Key::Tab:
            return tabKey(modifiers);
        default:
            return std::nullopt;
    }
}

std::optional<KeyPair> typed(char32_t character) {
    if (character < FirstPrintable || character == AsciiDelete) return std::nullopt;
    if (character < AsciiDelete) {
        return KeySequenceTable::singleByte(static_cast<std::uint8_t>(character));
    }
    const std::optional<std::uint8_t> code = Cp437::fromGlyph(character);
    if (!code) return std::nullopt;
    return KeySequenceTable::character(*code);
}

std::optional<KeyPair> withCtrl(char32_t character) {
    if (isAsciiLetter(character)) {
        return KeySequenceTable::singleByte(static_cast<std::uint8_t>(character) & ControlMask);
    }
    for (const ControlCharacter& entry : ControlCharacters) {
        if (entry.character == character) return KeySequenceTable::singleByte(entry.code);
    }
    return std::nullopt;
}

std::optional<KeyPair> withAlt(char32_t character) {
    if (!isAsciiLetter(character)) return std::nullopt;
    return KeySequenceTable::altWith(static_cast<std::uint8_t>(character));
}
}  // namespace KeyEventTable
