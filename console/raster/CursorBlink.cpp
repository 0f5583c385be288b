#include "console/raster/CursorBlink.h"

#include <cstdint>

#include "console/Units.h"

namespace CursorBlink {
namespace {

// Whole halves elapsed, in exact integer arithmetic: sinceShown * FrameRate / FramesPerHalf
// seconds.
std::int64_t halvesAt(std::chrono::nanoseconds sinceShown) {
    const std::int64_t ns = sinceShown.count() < 0 ? 0 : sinceShown.count();
    return ns * FrameRate / (std::int64_t{FramesPerHalf} * NanosecondsPerSecond);
}

// The instant at which the given number of halves have elapsed, rounded up to a nanosecond.
std::int64_t startOfHalf(std::int64_t halves) {
    const std::int64_t scaled = halves * FramesPerHalf * NanosecondsPerSecond;
    return (scaled + FrameRate - 1) / FrameRate;
}
}  // namespace

bool lit(std::chrono::nanoseconds sinceShown) { return halvesAt(sinceShown) % 2 == 0; }

std::chrono::nanoseconds untilChange(std::chrono::nanoseconds sinceShown) {
    const std::int64_t ns = sinceShown.count() < 0 ? 0 : sinceShown.count();
    return std::chrono::nanoseconds{startOfHalf(halvesAt(sinceShown) + 1) - ns};
}
}  // namespace CursorBlink
