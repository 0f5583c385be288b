#pragma once
// The PC key codes that more than one layer names: the code a break gives, and the scan codes of
// the keys without a character as the key pairs carry them (F2 to F10 follow F1).
#include <cstdint>
#include <string_view>

#include "console/KeyString.h"

namespace KeyCode {
// The one-character text the key poll gives for a break.
inline constexpr std::uint8_t Break = 0x03;
}  // namespace KeyCode

namespace ScanCode {
inline constexpr std::uint8_t F1 = 0x3B;
// F1 to F10 by their number, 1 to 10.
constexpr std::uint8_t functionKey(int number) {
    return static_cast<std::uint8_t>(F1 + number - 1);
}
// F11 and F12 lie apart from the other ten.
inline constexpr std::uint8_t F11 = 0x85;
inline constexpr std::uint8_t F12 = 0x86;
// The editing keys (the arrows are Arrows below).
inline constexpr std::uint8_t Home = 0x47;
inline constexpr std::uint8_t End = 0x4F;
inline constexpr std::uint8_t PageUp = 0x49;
inline constexpr std::uint8_t PageDown = 0x51;
inline constexpr std::uint8_t Insert = 0x52;
inline constexpr std::uint8_t Delete = 0x53;
}  // namespace ScanCode

// The arrows, the herder's four steps.
struct ArrowScanCodes {
    std::uint8_t up;
    std::uint8_t down;
    std::uint8_t left;
    std::uint8_t right;
};
inline constexpr ArrowScanCodes Arrows{0x48, 0x50, 0x4B, 0x4D};

// The key pair of a key without a character.
constexpr KeyPair extendedPair(std::uint8_t scan) { return KeyPair{0, scan}; }
// The key poll's text for a key without a character: code 0, then the scan code.
inline KeyString extendedKey(std::uint8_t scan) { return KeyString{'\0', static_cast<char>(scan)}; }
// True when the key poll's text is that of the key without a character of this scan code.
constexpr bool isExtendedKey(std::string_view key, std::uint8_t scan) {
    return key.size() == 2 && key[0] == '\0' && static_cast<std::uint8_t>(key[1]) == scan;
}
