#include "console/sound/SquareWave.h"

#include "console/ToneOutput.h"

namespace {
// The correction that turns the naive step at phase 0 into a band-limited one, for a wave that
// moves `step` periods a sample.
double polyBlep(double phase, double step) {
    if (phase < step) {
        const double x = phase / step;
        return x + x - x * x - 1.0;
    }
    if (phase > 1.0 - step) {
        const double x = (phase - 1.0) / step;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}
}  // namespace

SquareWave::SquareWave(std::uint32_t sampleRate) : sampleRate_(sampleRate) {}

void SquareWave::setDivisor(std::uint16_t divisor) {
    if (divisor == divisor_) return;
    const bool wasAudible = audible();
    divisor_ = divisor;
    // Audible while below half the sample rate: TimerClockHz / divisor < sampleRate / 2.
    const bool carried =
        divisor > SilenceDivisor && 2ull * TimerClockHz < std::uint64_t{divisor} * sampleRate_;
    step_ = carried
                ? static_cast<double>(TimerClockHz) / (static_cast<double>(divisor) * sampleRate_)
                : 0.0;
    if (!wasAudible) phase_ = 0.0;
}

void SquareWave::render(float* out, std::size_t count) {
    if (step_ == 0.0) {
        for (std::size_t i = 0; i < count; ++i) out[i] = 0.0f;
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        double falling = phase_ + 0.5;
        if (falling >= 1.0) falling -= 1.0;
        double value = phase_ < 0.5 ? 1.0 : -1.0;
        value += polyBlep(phase_, step_) - polyBlep(falling, step_);
        out[i] = static_cast<float>(value) * Level;
        phase_ += step_;
        if (phase_ >= 1.0) phase_ -= 1.0;
    }
}
