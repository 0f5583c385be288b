#pragma once
// The fast tick when no sound device opens at all: the console's clock-paced ticker, fed through
// the tone feed's hand-over of the source by the control thread every ClockTicker::PeriodNs while
// the source sounds.
#include <cstdint>

#include "console/sound/ClockTicker.h"

class ToneFeed;

class FallbackTicker {
  public:
    static constexpr std::int64_t PeriodNs = ClockTicker::PeriodNs;

    explicit FallbackTicker(ToneFeed& feed);
    ~FallbackTicker();
    FallbackTicker(const FallbackTicker&) = delete;
    FallbackTicker& operator=(const FallbackTicker&) = delete;

    // Delivers the ticks due by `nowNs`.
    void tick(std::int64_t nowNs);

  private:
    ToneFeed& feed_;
    ClockTicker ticker_;
};
