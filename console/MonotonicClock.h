#pragma once
// The one source of elapsed time for the console layer; injected so that every timing rule can be
// tested by moving a fake clock instead of sleeping.
#include <cstdint>

class MonotonicClock {
  public:
    virtual ~MonotonicClock() = default;
    // Nanoseconds on a clock that never goes back; its origin is of no meaning.
    virtual std::int64_t nowNs() const = 0;
};
