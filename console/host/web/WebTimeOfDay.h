#pragma once
// The page's local time of day: the browser's clock in its time zone, read through JavaScript's
// Date, to the millisecond.
#include "console/TimeOfDay.h"

class WebTimeOfDay final : public TimeOfDay {
  public:
    std::int64_t sinceMidnightNs() const override;
};
