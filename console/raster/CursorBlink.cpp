/*
 * Turns elapsed monotonic time into a blink phase: even halves are lit, odd ones dark. lit()
 * records when the cursor appeared and nextChangeNs() counts from that instant, so call lit() with
 * the current cursor first.
 */
#include "console/raster/CursorBlink.h"

#include "console/FrameSchedule.h"
#include "console/MonotonicClock.h"
#include "console/Units.h"

namespace {
constexpr std::int64_t FrameRate = FrameSchedule::FramesPerSecond;

// Whole halves elapsed, in exact integer arithmetic: sinceShown * FrameRate / FramesPerHalf
// seconds.
std::int64_t halvesAt(std::chrono::nanoseconds sinceShown) {
    const std::int64_t ns = sinceShown.count() < 0 ? 0 : sinceShown.count();
    return ns * FrameRate / (std::int64_t{CursorBlink::FramesPerHalf} * NanosecondsPerSecond);
}

// The instant at which the given number of halves have elapsed, rounded up to a nanosecond.
std::int64_t startOfHalf(std::int64_t halves) {
    // Rounded down, the result could fall a nanosecond early, where halvesAt() still counts the
    // old half.
    const std::int64_t scaled = halves * CursorBlink::FramesPerHalf * NanosecondsPerSecond;
    return (scaled + FrameRate - 1) / FrameRate;
}
}  // namespace

bool CursorBlink::lit(const Cursor& cursor, std::int64_t nowNs) {
    // Only a change from hidden to shown restarts the blink; a cursor that stays visible keeps its
    // phase.
    if (cursor.visible && !shown_) shownNs_ = nowNs;
    shown_ = cursor.visible;
    return shown_ && litAt(std::chrono::nanoseconds{nowNs - shownNs_});
}

std::int64_t CursorBlink::nextChangeNs(std::int64_t nowNs) const {
    if (!shown_) return Never;
    return nowNs + untilChange(std::chrono::nanoseconds{nowNs - shownNs_}).count();
}

bool CursorBlink::litAt(std::chrono::nanoseconds sinceShown) {
    return halvesAt(sinceShown) % 2 == 0;
}

std::chrono::nanoseconds CursorBlink::untilChange(std::chrono::nanoseconds sinceShown) {
    const std::int64_t ns = sinceShown.count() < 0 ? 0 : sinceShown.count();
    return std::chrono::nanoseconds{startOfHalf(halvesAt(sinceShown) + 1) - ns};
}
