#include "console/host/sdl/FallbackTicker.h"

#include "console/host/sdl/ToneFeed.h"

namespace {
constexpr std::int64_t NsPerSecond = 1'000'000'000;
}  // namespace

FallbackTicker::FallbackTicker(ToneFeed& feed)
    : feed_(feed),
      renderer_(SampleRate, ToneRenderer::Pace::Clock),
      buffer_(static_cast<std::size_t>(SampleRate * PeriodNs / NsPerSecond), 0.0f) {}

FallbackTicker::~FallbackTicker() { feed_.forgetRenderer(); }

void FallbackTicker::tick(std::int64_t nowNs) {
    feed_.render(renderer_, buffer_.data(), buffer_.size(), nowNs);
}
