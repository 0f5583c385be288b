#pragma once
// The null host's time of day: the one its runner set, midnight unless told otherwise.
#include <cstdint>

#include "console/TimeOfDay.h"

class FixedTimeOfDay final : public TimeOfDay {
  public:
    std::int64_t sinceMidnightNs() const override { return sinceMidnightNs_; }
    void setNs(std::int64_t sinceMidnightNs) { sinceMidnightNs_ = sinceMidnightNs; }

  private:
    std::int64_t sinceMidnightNs_ = 0;
};
