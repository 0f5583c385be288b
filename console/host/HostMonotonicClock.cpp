/*
 * Folds the seconds and nanoseconds of one clock reading into a single 64-bit count.
 */
#include "console/host/HostMonotonicClock.h"

#include <ctime>

#include "console/Units.h"

std::int64_t HostMonotonicClock::nowNs() const {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * NanosecondsPerSecond + ts.tv_nsec;
}
