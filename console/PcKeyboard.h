#pragma once
// The PC keyboard's key pairs, as its keyboard service gives them on a US layout: the scan code of
// each key that types, the control codes Ctrl gives, and the keys without a character alone and
// with Shift, Ctrl and Alt. The tables that meet keys in their own form (a terminal's bytes, a
// window's or a page's key events) take their pairs from here.
#include <cstdint>
#include <optional>

#include "console/KeyString.h"

// The modifiers held with a key.
struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool operator==(const KeyModifiers&) const = default;
};

namespace PcKeyboard {
inline constexpr KeyPair Enter{13, 0x1C};
inline constexpr KeyPair Escape{27, 0x01};
inline constexpr KeyPair Tab{9, 0x0F};
inline constexpr KeyPair Backspace{8, 0x0E};
// Shift with Tab: the back tab.
inline constexpr KeyPair BackTab{0, 0x0F};

// A printable ASCII character (the space to the tilde) with the scan code of the key that types
// it, shifted or not; none for every other character.
std::optional<KeyPair> printable(char32_t character);
// A control code 1 to 31 as Ctrl gives it: with a letter, or with [ \ ] 6 - for 27 to 31; the
// codes of Backspace, Tab, Enter and Escape are those keys. None for code 0, for the break's code
// (Ctrl-C is never a key) and for every code above 31.
std::optional<KeyPair> control(std::uint8_t code);
// A character typed as a code page 437 code outside the keyboard's keys: the code and scan code 0;
// none for code 0 and the break's code, which would pose as no key or as the break.
std::optional<KeyPair> character(std::uint8_t code);
// Alt with an ASCII letter of either case: code 0 and the letter's scan code; none for every other
// character.
std::optional<KeyPair> altLetter(char32_t character);
// A key without a character, named by its scan code alone (the arrows, the editing keys, F1 to
// F12): code 0 and its scan code, or with modifiers the scan code of Alt, else of Ctrl, else of
// Shift with it, as the keyboard service ranks them. None for a scan code of no such key.
std::optional<KeyPair> extended(std::uint8_t scan, KeyModifiers modifiers);
}  // namespace PcKeyboard
