#pragma once
// The fast tick when no sound device opens at all: a renderer at a low rate on the monotonic
// clock's pace, whose samples go nowhere, fed one period's worth by the control thread every
// PeriodNs while the source sounds.
#include <cstdint>
#include <vector>

#include "console/sound/ToneRenderer.h"

class ToneFeed;

class FallbackTicker {
  public:
    static constexpr std::int64_t PeriodNs = 10'000'000;

    explicit FallbackTicker(ToneFeed& feed);
    ~FallbackTicker();
    FallbackTicker(const FallbackTicker&) = delete;
    FallbackTicker& operator=(const FallbackTicker&) = delete;

    // Delivers the ticks due by `nowNs`.
    void tick(std::int64_t nowNs);

  private:
    static constexpr std::uint32_t SampleRate = 8'000;

    ToneFeed& feed_;
    ToneRenderer renderer_;
    std::vector<float> buffer_;
};
