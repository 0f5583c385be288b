#pragma once
// The fast tick where no stream is heard (no sound device at all, a page without audio): a tone
// renderer at a low rate on the monotonic clock's pace, whose samples go nowhere. Each look renders
// one period's samples pinned to the clock at the look, so that the ticks keep the clock's time
// however late or often the looks come, and run at most one period ahead of it; its owner looks
// every PeriodNs while the source sounds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/sound/ToneRenderer.h"

class ClockTicker {
  public:
    static constexpr std::int64_t PeriodNs = 10'000'000;
    static constexpr std::uint32_t SampleRate = 8'000;

    ClockTicker();

    // One look at monotonic nowNs, for an owner that holds the source; true when it delivered a
    // tick.
    bool look(ToneSource& source, std::int64_t nowNs);

    // The renderer and the period's buffer, for an owner that hands the source over to the
    // renderer itself: a look renders the whole buffer at its instant.
    ToneRenderer& renderer() { return renderer_; }
    float* samples() { return buffer_.data(); }
    std::size_t sampleCount() const { return buffer_.size(); }

  private:
    ToneRenderer renderer_;
    std::vector<float> buffer_;
};
