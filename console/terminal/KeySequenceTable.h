#pragma once
// The one fixed table from what a terminal sends to the PC's key pairs, the same whatever TERM
// says: single bytes, Escape with a letter (Alt), "CSI params final", "SS3 [m] final" and the Linux
// console's "CSI [ A..E", each read as the PC's key it stands for, whose pair the console's PC
// keyboard gives. Framing the bytes into sequences and timing them is the decoder's.
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/KeyString.h"

namespace KeySequenceTable {
// A printable ASCII character or a control code (Escape here is the Escape key alone, DEL the
// Backspace); none for Ctrl-C (the break notification, never a key), for code 0 and for bytes
// above DEL.
std::optional<KeyPair> singleByte(std::uint8_t byte);
// Escape followed by this byte: Alt with a letter; none for every other byte.
std::optional<KeyPair> altWith(std::uint8_t byte);
// Escape, '[', the parameter and intermediate bytes, the final byte; alt when an extra Escape led.
std::optional<KeyPair> controlSequence(std::string_view parameters, char final, bool alt);
// Escape, 'O', the parameter bytes, the final byte; alt when an extra Escape led.
std::optional<KeyPair> singleShift(std::string_view parameters, char final, bool alt);
// Escape, '[', '[', then this byte (F1 to F5 on the Linux console).
std::optional<KeyPair> linuxFunctionKey(char final, bool alt);
}  // namespace KeySequenceTable
