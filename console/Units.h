#pragma once
// The units of time the console counts in: the monotonic clock's nanoseconds and what they make up.
#include <cstdint>

inline constexpr std::int64_t NanosecondsPerMicrosecond = 1'000;
inline constexpr std::int64_t NanosecondsPerMillisecond = 1'000'000;
inline constexpr std::int64_t NanosecondsPerSecond = 1'000'000'000;
