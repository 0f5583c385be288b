#pragma once
// A host time of day that reads what the test set: 13:14:15 and a quarter unless told otherwise.
#include <cstdint>

#include "console/TimeOfDay.h"

class FakeTimeOfDay final : public TimeOfDay {
  public:
    std::int64_t sinceMidnightNs() const override { return sinceMidnightNs_; }
    void setNs(std::int64_t sinceMidnightNs) { sinceMidnightNs_ = sinceMidnightNs; }

  private:
    std::int64_t sinceMidnightNs_ = ((13 * 60 + 14) * 60 + 15) * 1'000'000'000LL + 250'000'000;
};
