#pragma once
// The host's local time of day, read once by the clock as where it starts counting; injected so
// that the clock's start can be tested with a time the test chooses.
#include <cstdint>

class TimeOfDay {
  public:
    virtual ~TimeOfDay() = default;
    // Nanoseconds since the host's local midnight, from 0 to a day less one nanosecond.
    virtual std::int64_t sinceMidnightNs() const = 0;
};
