#include "console/sound/ToneRenderer.h"

#include <algorithm>

#include "console/Units.h"

ToneRenderer::ToneRenderer(std::uint32_t sampleRate, Pace pace)
    : sampleRate_(sampleRate), pace_(pace), wave_(sampleRate) {}

void ToneRenderer::render(ToneSource& source, float* out, std::size_t count, std::int64_t nowNs) {
    const std::uint64_t first = sample_;
    const auto timeOf = [&](std::uint64_t sample) {
        return nowNs +
               static_cast<std::int64_t>((sample - first) * NanosecondsPerSecond / sampleRate_);
    };
    const ToneState state = source.toneState();
    if (!state.sounding) {
        ticking_ = false;
    } else if (!ticking_ || state.startSerial != serial_) {
        anchor(state, nowNs);
    } else {
        // A device that buffers one buffer ahead runs dry when the next comes a buffer late.
        const auto bufferNs = static_cast<std::int64_t>(count * NanosecondsPerSecond / sampleRate_);
        if (nowNs - lastBufferNs_ > 2 * bufferNs) ++underruns_;
        if (pace_ == Pace::Clock) pin(nowNs);
    }
    follow(state);
    lastBufferNs_ = nowNs;

    std::size_t done = 0;
    while (done < count) {
        while (ticking_ && sampleOfNextTick() <= sample_) deliverTick(source, timeOf(sample_));
        std::size_t run = count - done;
        if (ticking_)
            run = static_cast<std::size_t>(
                std::min<std::uint64_t>(run, sampleOfNextTick() - sample_));
        wave_.render(out + done, run);
        done += run;
        sample_ += run;
    }
}

// The start sounds from the sample at hand, whenever the program made it: a device that took a
// while to start plays the whole of the first entry.
void ToneRenderer::anchor(ToneState state, std::int64_t ns) {
    ticking_ = true;
    serial_ = state.startSerial;
    startNs_ = ns;
    nextTick_ = 1;
    pinSample_ = sample_;
    pinClock_ = 0;
}

void ToneRenderer::pin(std::int64_t ns) {
    pinSample_ = sample_;
    pinClock_ = clocksSinceStart(ns);
}

// A start that the program made since the last look begins a new period instead of this tick.
void ToneRenderer::deliverTick(ToneSource& source, std::int64_t ns) {
    ToneState state = source.toneState();
    if (state.sounding && state.startSerial == serial_) {
        tickTimeNs_ = ns;
        tickSample_ = sample_;
        source.onTick();
        ++nextTick_;
        ++ticks_;
        state = source.toneState();
    } else if (state.sounding) {
        anchor(state, ns);
    }
    if (!state.sounding) ticking_ = false;
    follow(state);
}

void ToneRenderer::follow(ToneState state) { wave_.setDivisor(state.sounding ? state.divisor : 0); }

std::int64_t ToneRenderer::clocksSinceStart(std::int64_t ns) const {
    const std::int64_t elapsed = std::max<std::int64_t>(ns - startNs_, 0);
    // Whole seconds and the rest apart, so that no product leaves 64 bits.
    const std::int64_t seconds = elapsed / NanosecondsPerSecond;
    const std::int64_t rest = elapsed % NanosecondsPerSecond;
    return seconds * TimerClockHz + rest * TimerClockHz / NanosecondsPerSecond;
}

// The first sample whose timer clock has reached the next tick's.
std::uint64_t ToneRenderer::sampleOfNextTick() const {
    const std::int64_t due =
        static_cast<std::int64_t>(nextTick_ * TimerClocksPerFastTick) - pinClock_;
    if (due <= 0) return pinSample_;
    const std::uint64_t scaled = static_cast<std::uint64_t>(due) * sampleRate_;
    return pinSample_ + (scaled + TimerClockHz - 1) / TimerClockHz;
}
