#pragma once
// The one fixed table from what a terminal sends to the PC's key pairs, the same whatever TERM
// says: single bytes, Escape with a letter (Alt), "CSI params final", "SS3 [m] final" and the Linux
// console's "CSI [ A..E". Framing the bytes into sequences and timing them is the decoder's.
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/KeyString.h"

namespace KeySequenceTable {
inline constexpr KeyPair EscapeKey{27, 0x01};

// A printable ASCII character or a control code (Escape here is the Escape key alone); none for
// Ctrl-C (the break notification, never a key) and for code 0.
std::optional<KeyPair> singleByte(std::uint8_t byte);
// A character typed as a code page 437 code with no key of its own; none for codes 0 and 3, which
// would pose as no key or as the break.
std::optional<KeyPair> character(std::uint8_t code);
// Escape followed by this byte: Alt with a letter; none for every other byte.
std::optional<KeyPair> altWith(std::uint8_t byte);
// Escape, '[', the parameter and intermediate bytes, the final byte; alt when an extra Escape led.
std::optional<KeyPair> controlSequence(std::string_view parameters, char final, bool alt);
// Escape, 'O', the parameter bytes, the final byte; alt when an extra Escape led.
std::optional<KeyPair> singleShift(std::string_view parameters, char final, bool alt);
// Escape, '[', '[', then this byte (F1 to F5 on the Linux console).
std::optional<KeyPair> linuxFunctionKey(char final, bool alt);
}  // namespace KeySequenceTable
