#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/sound/ToneRenderer.h"

namespace {
constexpr std::uint32_t Rate = 48'000;
constexpr std::int64_t NsPerSecond = 1'000'000'000;
constexpr std::int64_t StartNs = 5 * NsPerSecond;

// A source that sounds one divisor, switches to another after a given tick, goes silent after
// another, and notes the stream's sample at each tick.
class ScriptedSource final : public ToneSource {
  public:
    explicit ScriptedSource(const ToneRenderer& renderer) : renderer_(renderer) {}

    void onTick() noexcept override {
        tickSamples.push_back(renderer_.samplesRendered());
        const auto ticks = tickSamples.size();
        if (ticks == switchAfter) state.divisor = secondDivisor;
        if (ticks == silentAfter) state.sounding = false;
    }
    ToneState toneState() const noexcept override { return state; }

    ToneState state{true, 2711, 1};
    std::size_t switchAfter = 0;
    std::uint16_t secondDivisor = 0;
    std::size_t silentAfter = 0;
    std::vector<std::uint64_t> tickSamples;

  private:
    const ToneRenderer& renderer_;
};

// The sample at which tick k falls: the first whose timer clock reaches k × 2,048.
std::uint64_t sampleOfTick(std::uint64_t k) {
    return (k * TimerClocksPerFastTick * Rate + TimerClockHz - 1) / TimerClockHz;
}

const ToneRenderer::StartMark StartedAtStartNs{true, 1, StartNs};

// Renders `buffers` buffers of `size` samples, each handed over `spacingNs` after the one before.
std::vector<float> renderBuffers(ToneRenderer& renderer, ToneSource& source, int buffers,
                                 std::size_t size, std::int64_t spacingNs) {
    std::vector<float> all;
    std::vector<float> buffer(size);
    for (int i = 0; i < buffers; ++i) {
        renderer.render(source, buffer.data(), size, StartNs + i * spacingNs, StartedAtStartNs);
        all.insert(all.end(), buffer.begin(), buffer.end());
    }
    return all;
}

// On a device's own pace, tick k falls exactly at the sample whose timer clock reaches it, however
// the stream is cut into buffers, with no drift over thousands of ticks.
TEST(ToneRendererTest, TicksFallAtTheirSample) {
    ToneRenderer renderer(Rate, ToneRenderer::Pace::Device);
    ScriptedSource source(renderer);
    constexpr std::size_t Buffer = 37;
    constexpr int Buffers = 25'000;
    renderBuffers(renderer, source, Buffers, Buffer, Buffer * NsPerSecond / Rate);
    ASSERT_GT(source.tickSamples.size(), 5000u);
    for (std::size_t k = 1; k <= source.tickSamples.size(); ++k) {
        ASSERT_EQ(source.tickSamples[k - 1], sampleOfTick(k)) << "tick " << k;
    }
    EXPECT_LT(sampleOfTick(source.tickSamples.size()), std::uint64_t{Buffer} * Buffers);
    EXPECT_GE(sampleOfTick(source.tickSamples.size() + 1), std::uint64_t{Buffer} * Buffers);
    EXPECT_EQ(renderer.underruns(), 0u);
}

// The tone that a tick sets sounds from that tick's sample on, not from the next edge of the wave:
// the stream equals a wave switched at exactly that sample.
TEST(ToneRendererTest, PitchChangesAtTheTicksSample) {
    ToneRenderer renderer(Rate, ToneRenderer::Pace::Device);
    ScriptedSource source(renderer);
    source.switchAfter = 3;
    source.secondDivisor = 1355;
    source.silentAfter = 6;
    const std::vector<float> stream =
        renderBuffers(renderer, source, 4, 160, 160 * NsPerSecond / Rate);

    SquareWave wave(Rate);
    std::vector<float> expected(stream.size());
    const std::size_t switchAt = sampleOfTick(3);
    const std::size_t silentAt = sampleOfTick(6);
    wave.setDivisor(2711);
    wave.render(expected.data(), switchAt);
    wave.setDivisor(1355);
    wave.render(expected.data() + switchAt, silentAt - switchAt);
    wave.setDivisor(0);
    wave.render(expected.data() + silentAt, expected.size() - silentAt);
    EXPECT_EQ(stream, expected);
    EXPECT_EQ(source.tickSamples.size(), 6u);
}

// The ticks due between the start and the first buffer are made up at once, so the music keeps
// the monotonic clock's time from the moment the program started it.
TEST(ToneRendererTest, LateFirstBufferCatchesUp) {
    ToneRenderer renderer(Rate, ToneRenderer::Pace::Device);
    ScriptedSource source(renderer);
    std::vector<float> buffer(480);
    constexpr std::int64_t FiveMs = 5'000'000;
    renderer.render(source, buffer.data(), buffer.size(), StartNs + FiveMs, StartedAtStartNs);
    // Two ticks (at 1.72 and 3.43 ms) are due when the first sample is handed over.
    ASSERT_GE(source.tickSamples.size(), 2u);
    EXPECT_EQ(source.tickSamples[0], 0u);
    EXPECT_EQ(source.tickSamples[1], 0u);
    EXPECT_GT(source.tickSamples[2], 0u);
}

// A device paced by sleeps that come late is pinned to the monotonic clock at every buffer: the
// ticks delivered are those due by the clock, not by the samples; on a device's own pace the
// same stream counts samples. Buffers a fifth of a millisecond late are no underruns.
TEST(ToneRendererTest, SleepPacedStreamKeepsTheClock) {
    constexpr std::size_t Buffer = 480;
    constexpr int Buffers = 100;
    constexpr std::int64_t LateSpacingNs = 10'200'000;  // 10 ms of samples every 10.2 ms
    const std::int64_t lastNs = (Buffers - 1) * LateSpacingNs;
    const auto dueByClock = [](std::int64_t ns) {
        return static_cast<std::uint64_t>(ns * TimerClockHz / NsPerSecond / TimerClocksPerFastTick);
    };

    ToneRenderer clocked(Rate, ToneRenderer::Pace::Clock);
    ScriptedSource clockedSource(clocked);
    renderBuffers(clocked, clockedSource, Buffers, Buffer, LateSpacingNs);
    EXPECT_GE(clockedSource.tickSamples.size(), dueByClock(lastNs));
    EXPECT_LE(clockedSource.tickSamples.size(), dueByClock(lastNs + 10'000'000));
    EXPECT_EQ(clocked.underruns(), 0u);

    ToneRenderer device(Rate, ToneRenderer::Pace::Device);
    ScriptedSource deviceSource(device);
    renderBuffers(device, deviceSource, Buffers, Buffer, LateSpacingNs);
    std::uint64_t bySamples = 0;
    while (sampleOfTick(bySamples + 1) < Buffer * Buffers) ++bySamples;
    EXPECT_EQ(deviceSource.tickSamples.size(), bySamples);
    EXPECT_EQ(device.underruns(), 0u);
}

// A stall longer than the limit pins even a device's stream to the clock again.
TEST(ToneRendererTest, StalledDeviceCatchesUp) {
    ToneRenderer renderer(Rate, ToneRenderer::Pace::Device);
    ScriptedSource source(renderer);
    std::vector<float> buffer(480);
    renderer.render(source, buffer.data(), buffer.size(), StartNs, StartedAtStartNs);
    const std::size_t before = source.tickSamples.size();
    const std::int64_t stalledNs = StartNs + NsPerSecond;
    renderer.render(source, buffer.data(), buffer.size(), stalledNs, StartedAtStartNs);
    const std::uint64_t dueByClock =
        NsPerSecond * TimerClockHz / NsPerSecond / TimerClocksPerFastTick;
    EXPECT_GE(source.tickSamples.size(), dueByClock);
    EXPECT_GT(source.tickSamples.size(), before + 500);
    EXPECT_EQ(renderer.underruns(), 1u);
}

// A silent source gives silence and no ticks; a new start begins its ticks' count anew.
TEST(ToneRendererTest, SilenceAndRestart) {
    ToneRenderer renderer(Rate, ToneRenderer::Pace::Device);
    ScriptedSource source(renderer);
    source.state.sounding = false;
    std::vector<float> buffer(480, 1.0f);
    renderer.render(source, buffer.data(), buffer.size(), StartNs, StartedAtStartNs);
    EXPECT_EQ(buffer, std::vector<float>(480, 0.0f));
    EXPECT_TRUE(source.tickSamples.empty());

    source.state = ToneState{true, 2711, 2};
    const std::int64_t restartNs = StartNs + 10'000'000;
    renderer.render(source, buffer.data(), buffer.size(), restartNs, {true, 2, restartNs});
    ASSERT_FALSE(source.tickSamples.empty());
    EXPECT_EQ(source.tickSamples[0], 480 + sampleOfTick(1));
}
}  // namespace
