/*
 * Scales the page's milliseconds to nanoseconds, dropping any remaining fraction: 1.5 ms becomes
 * 1,500,000.
 */
#include "console/host/web/WebMonotonicClock.h"

#include <emscripten.h>

namespace {
constexpr double NsPerMs = 1'000'000.0;
}  // namespace

std::int64_t WebMonotonicClock::nowNs() const {
    return static_cast<std::int64_t>(emscripten_get_now() * NsPerMs);
}
