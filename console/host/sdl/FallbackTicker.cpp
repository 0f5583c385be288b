/*
 * Lends the ticker's renderer and sample buffer to the tone feed at each tick, and has the feed
 * forget that renderer before the ticker is destroyed.
 */
#include "console/host/sdl/FallbackTicker.h"

#include "console/host/sdl/ToneFeed.h"

FallbackTicker::FallbackTicker(ToneFeed& feed) : feed_(feed) {}

FallbackTicker::~FallbackTicker() { feed_.forgetRenderer(); }

void FallbackTicker::tick(std::int64_t nowNs) {
    feed_.render(ticker_.renderer(), ticker_.samples(), ticker_.sampleCount(), nowNs);
}
