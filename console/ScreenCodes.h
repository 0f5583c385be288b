#pragma once
// The codes of the text screen that more than one layer names: the blank cell the pieces may enter,
// the hidden legend row's cell, and the locate argument that hides the cursor.
#include <cstdint>

namespace CellCode {
// A space: every cell the clear leaves on rows 1 to 24, and the only cell a piece may enter.
inline constexpr std::uint8_t Blank = 0x20;
// Every cell of the hidden legend row.
inline constexpr std::uint8_t LegendBlank = 0x00;
}  // namespace CellCode

// locate's cursor argument that hides the cursor; any other value shows it.
inline constexpr std::int16_t CursorHidden = 0;
