#pragma once
// The one source of elapsed time for the console layer; injected so that every timing rule can be
// tested by moving a fake clock instead of sleeping.
#include <cstdint>
#include <limits>

// The instant that never comes: the deadline of a wait that only what it waits for ends. The one
// "no deadline" of every port, host and wait.
inline constexpr std::int64_t Never = std::numeric_limits<std::int64_t>::max();

class MonotonicClock {
  public:
    virtual ~MonotonicClock() = default;
    // Nanoseconds on a clock that never goes back; its origin is of no meaning.
    virtual std::int64_t nowNs() const = 0;
};
