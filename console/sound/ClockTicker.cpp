/*
 * Renders one period of unheard samples per look and compares tick counts to report a delivery.
 */
#include "console/sound/ClockTicker.h"

#include "console/Units.h"

// 8,000 samples a second over 10 ms give 80.
ClockTicker::ClockTicker()
    : renderer_(SampleRate, ToneRenderer::Pace::Clock),
      buffer_(static_cast<std::size_t>(SampleRate * PeriodNs / NanosecondsPerSecond), 0.0f) {}

bool ClockTicker::look(ToneSource& source, std::int64_t nowNs) {
    const std::uint64_t before = renderer_.ticksDelivered();
    renderer_.render(source, buffer_.data(), buffer_.size(), nowNs);
    return renderer_.ticksDelivered() != before;
}
