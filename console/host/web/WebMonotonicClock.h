#pragma once
// The page's monotonic clock: performance.now(), which never goes back while the page lives, in
// nanoseconds (its resolution is the browser's, down to 5 microseconds or coarser).
#include "console/MonotonicClock.h"

class WebMonotonicClock final : public MonotonicClock {
  public:
    std::int64_t nowNs() const override;
};
