#pragma once
// The host's CLOCK_MONOTONIC, unaffected by changes of the wall clock.
#include "console/MonotonicClock.h"

class HostMonotonicClock final : public MonotonicClock {
  public:
    std::int64_t nowNs() const override;
};
