#pragma once
// A monotonic clock that moves only when it is moved: the null host's time, which its key source
// steps a frame at each poll that finds no key, and which tests move by hand.
#include <cstdint>

#include "console/MonotonicClock.h"
#include "console/Units.h"

class ManualClock final : public MonotonicClock {
  public:
    // Where a fresh clock stands: a second past its origin, so that instants before it exist.
    static constexpr std::int64_t StartNs = NanosecondsPerSecond;

    std::int64_t nowNs() const override { return now_; }
    void advanceNs(std::int64_t ns) { now_ += ns; }
    void advanceMs(std::int64_t ms) { now_ += ms * NanosecondsPerMillisecond; }
    void setNs(std::int64_t ns) { now_ = ns; }

  private:
    std::int64_t now_ = StartNs;
};
