#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "console/ToneOutput.h"
#include "console/sound/SquareWave.h"

namespace {
constexpr std::uint32_t Rate = 48'000;

std::vector<float> render(SquareWave& wave, std::size_t count) {
    std::vector<float> out(count, 1.0f);
    wave.render(out.data(), out.size());
    return out;
}

int risingCrossings(const std::vector<float>& samples) {
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] <= 0.0f && samples[i] > 0.0f) ++crossings;
    }
    return crossings;
}

// A second of the wave has as many periods as TimerClockHz / divisor, at the fixed level.
TEST(SquareWaveTest, SoundsTheDivisorsFrequency) {
    for (std::uint16_t divisor : {18356, 12175, 2711, 1491, 1139, 150}) {
        SCOPED_TRACE(divisor);
        SquareWave wave(Rate);
        wave.setDivisor(divisor);
        const std::vector<float> second = render(wave, Rate);
        const double hz = static_cast<double>(TimerClockHz) / divisor;
        EXPECT_NEAR(risingCrossings(second), hz, 1.0);
        const float peak = *std::max_element(second.begin(), second.end());
        EXPECT_GT(peak, 0.9f * SquareWave::Level);
        EXPECT_LT(peak, 1.2f * SquareWave::Level);
    }
}

// The silence divisor, 0, and every tone at or above half the sample rate give nothing at all.
TEST(SquareWaveTest, SilenceAndUncarriedTonesAreSilent) {
    // Half of 48,000 Hz lies between the tones of divisors 49 and 50.
    for (std::uint16_t divisor :
         {std::uint16_t{0}, SilenceDivisor, std::uint16_t{3}, std::uint16_t{49}}) {
        SCOPED_TRACE(divisor);
        SquareWave wave(Rate);
        wave.setDivisor(divisor);
        EXPECT_FALSE(wave.audible());
        const std::vector<float> samples = render(wave, 1000);
        EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](float s) { return s == 0.0f; }));
    }
    SquareWave carried(Rate);
    carried.setDivisor(50);
    EXPECT_TRUE(carried.audible());
}

// A new divisor takes effect at the very next sample, with the phase running on: at a sample rate
// where a divisor of 400 is a period of 40 samples and 200 one of 20, switching at sample 100 (the
// falling edge) brings the next rising edge at 110, not at 120.
TEST(SquareWaveTest, PitchChangesAtTheNextSample) {
    constexpr std::uint32_t TenthOfTimerRate = TimerClockHz / 10;
    SquareWave steady(TenthOfTimerRate);
    SquareWave switched(TenthOfTimerRate);
    steady.setDivisor(400);
    switched.setDivisor(400);
    const std::vector<float> before = render(steady, 100);
    EXPECT_EQ(render(switched, 100), before);
    switched.setDivisor(200);
    const std::vector<float> after = render(switched, 30);
    const std::vector<float> unchanged = render(steady, 30);
    EXPECT_LT(after[5], 0.0f);
    EXPECT_GT(after[15], 0.0f);
    EXPECT_LT(after[25], 0.0f);
    EXPECT_LT(unchanged[15], 0.0f);
    EXPECT_GT(unchanged[25], 0.0f);
    // Away from the edges the wave stands at its level.
    EXPECT_FLOAT_EQ(after[15], SquareWave::Level);
}
}  // namespace
