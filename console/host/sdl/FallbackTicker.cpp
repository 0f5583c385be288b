/*
 * Renders the feed into a buffer that is thrown away, because the rendering itself delivers the
 * ticks.
 */
#include "console/host/sdl/FallbackTicker.h"

#include "console/Units.h"
#include "console/host/sdl/ToneFeed.h"

// 8,000 samples a second over 10 ms gives 80 samples.
FallbackTicker::FallbackTicker(ToneFeed& feed)
    : feed_(feed),
      renderer_(SampleRate, ToneRenderer::Pace::Clock),
      buffer_(static_cast<std::size_t>(SampleRate * PeriodNs / NanosecondsPerSecond), 0.0f) {}

FallbackTicker::~FallbackTicker() { feed_.forgetRenderer(); }

void FallbackTicker::tick(std::int64_t nowNs) {
    feed_.render(renderer_, buffer_.data(), buffer_.size(), nowNs);
}
