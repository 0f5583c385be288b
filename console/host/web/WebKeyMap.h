#pragma once
// The PC's key pair of a key event from the page: the physical key named by its USB HID usage, or
// the character the keyboard layout typed, looked up in the shared key-event table as a window
// does. Pure: no page, no browser.
#include <optional>

#include "console/KeyString.h"
#include "console/host/web/WebKeyEvent.h"

namespace WebKeyMap {
// The pair of a press; none for a release, a key held with Meta (the system's and the browser's
// own), a key the PC had no pair for, and a character code page 437 lacks. The keys that type no
// character go by their usage, the keypad's digits and point only while they type none (Num Lock
// off); with Alt or Ctrl a character is the letter or sign typed (the key's letter when the
// layout typed none); any other character comes as typed.
std::optional<KeyPair> pairOf(const WebKeyEvent& event);
}  // namespace WebKeyMap
