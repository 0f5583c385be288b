#pragma once
// A key press as a host that delivers key events names it, whatever the host (a window, a web
// page): the keys that type no character (the modifiers held with them are the PC keyboard's
// KeyModifiers). Typed characters come as Unicode text and are not keys here.
#include <cstdint>

#include "console/PcKeyboard.h"

// clang-format off
enum class Key : std::uint8_t {
    Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Enter, Escape, Tab, Backspace,
    // The keypad with Num Lock off (with it on the keypad types digits, which come as text).
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadPeriod, KeypadEnter,
};
// clang-format on
