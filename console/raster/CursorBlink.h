#pragma once
// The text cursor's blink as the PC's graphics adapter timed it: lit, then dark, each for a fixed
// count of the text mode's 70 Hz frames, counted from when the cursor was shown. The host reads its
// own clock and asks here which half it is in and how long to wait for the next change.
#include <chrono>

namespace CursorBlink {
inline constexpr int FrameRate = 70;
inline constexpr int FramesPerHalf = 16;

// True in the lit half; a negative time counts as just shown.
bool lit(std::chrono::nanoseconds sinceShown);
// The time from sinceShown to the next change between lit and dark, never zero.
std::chrono::nanoseconds untilChange(std::chrono::nanoseconds sinceShown);
}  // namespace CursorBlink
