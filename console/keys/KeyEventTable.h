#pragma once
// The one table from key events to the PC's key pairs, for the hosts that deliver keys rather than
// a terminal's bytes (the window, the web page): each key and character straight to the pair the
// PC's keyboard gives for it, so that every such host delivers the same pair for the same key.
// Alt ranks over Ctrl over Shift.
#include <optional>

#include "console/KeyString.h"
#include "console/keys/KeyEvent.h"

namespace KeyEventTable {
// A key that types no character, with its modifiers; none where the PC has no pair (the keypad's
// 5, Enter, Escape and Backspace with Alt, Tab with Alt).
std::optional<KeyPair> named(Key key, KeyModifiers modifiers);
// A character from the host's text input: its code page 437 code, with the key's scan code where
// it is on the PC's keyboard; none for a character code page 437 lacks and for control characters.
std::optional<KeyPair> typed(char32_t character);
// Ctrl with a letter (either case) and Ctrl with [ \ ] 6 ^ - _: the control codes 1 to 31; none
// for Ctrl-C, which is the break and never a key, and for every other character.
std::optional<KeyPair> withCtrl(char32_t character);
// Alt with a letter (either case): code 0 and the letter's scan code; none for other characters.
std::optional<KeyPair> withAlt(char32_t character);
}  // namespace KeyEventTable
