/*
 * Turns a clock reading into the next display frame's instant with integer arithmetic.
 */
#include "console/FrameSchedule.h"

#include <algorithm>

#include "console/Units.h"

std::int64_t FrameSchedule::nextFrameNs(std::int64_t nowNs) const {
    const std::int64_t elapsed = std::max<std::int64_t>(nowNs - originNs_, 0);
    // At 14,285,714 ns elapsed the division gives 0, yet truncation puts frame 1 at that very
    // instant, so the loop moves on to 2.
    std::int64_t frame = elapsed * FramesPerSecond / NanosecondsPerSecond + 1;
    while (frameNs(frame) <= nowNs) ++frame;
    return frameNs(frame);
}

// Computed from k each time, so that no rounding accumulates.
std::int64_t FrameSchedule::frameNs(std::int64_t frame) const {
    return originNs_ + frame * NanosecondsPerSecond / FramesPerSecond;
}
