#pragma once
// The PC's key pairs of key events, exactly as the terminal's table gives them: each event is put
// as the bytes a terminal sends for it and looked up there, so that a window, a web page and a
// terminal deliver the same pair for the same key. Alt ranks over Ctrl over Shift.
#include <optional>

#include "console/KeyString.h"
#include "console/keys/KeyEvent.h"

namespace KeyEventTable {
// A key that types no character, with its modifiers; none where the PC has no pair (the keypad's
// 5, Enter, Escape and Backspace with Ctrl or Alt, Tab with Ctrl or Alt).
std::optional<KeyPair> named(Key key, KeyModifiers modifiers);
// A character from the host's text input: its code page 437 code, with the key's scan code where
// it is on the PC's keyboard; none for a character code page 437 lacks and for control characters.
std::optional<KeyPair> typed(char32_t character);
// Ctrl with a letter (either case) and Ctrl with [ \ ] 6 -: the control codes 1 to 31; none for
// Ctrl-C, which is the break and never a key, and for every other character.
std::optional<KeyPair> withCtrl(char32_t character);
// Alt with a letter (either case): code 0 and the letter's scan code; none for other characters.
std::optional<KeyPair> withAlt(char32_t character);
}  // namespace KeyEventTable
