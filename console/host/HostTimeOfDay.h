#pragma once
// The host's local time of day from its wall clock and time zone.
#include "console/TimeOfDay.h"

class HostTimeOfDay final : public TimeOfDay {
  public:
    std::int64_t sinceMidnightNs() const override;
};
