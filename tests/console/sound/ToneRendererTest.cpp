#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/BreakMark.h"
#include "console/MusicPlayer.h"
#include "console/Presentation.h"
#include "console/TextScreen.h"
#include "console/host/null/SilentToneOutput.h"
#include "console/sound/ToneRenderer.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/NoPresentation.h"

namespace {
constexpr std::uint32_t Rate = 48'000;
constexpr std::int64_t NsPerSecond = 1'000'000'000;
constexpr std::int64_t StartNs = 5 * NsPerSecond;
// Buffers whose length is a whole number of timer clocks as well as of samples (48,000 and
// 1,193,180 have 20 in common): a clock-paced stream handed over on time then counts exactly as
// its samples do.
constexpr std::size_t WholeClockBuffer = Rate / 20;
constexpr std::int64_t WholeClockBufferNs = NsPerSecond / 20;

std::int64_t nsOf(std::size_t samples) {
    return static_cast<std::int64_t>(samples) * NsPerSecond / Rate;
}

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

// Renders `buffers` buffers of `size` samples, each handed over `spacingNs` after the one before.
std::vector<float> renderBuffers(ToneRenderer& renderer, ToneSource& source, int buffers,
                                 std::size_t size, std::int64_t spacingNs) {
    std::vector<float> all;
    std::vector<float> buffer(size);
    for (int i = 0; i < buffers; ++i) {
        renderer.render(source, buffer.data(), size, StartNs + i * spacingNs);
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
    renderBuffers(renderer, source, Buffers, Buffer, nsOf(Buffer));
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
    const std::vector<float> stream = renderBuffers(renderer, source, 4, 160, nsOf(160));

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

// A piece of music on the real player, rendered buffer by buffer on a fake clock: the program
// starts it at StartNs, and the device hands its first buffer over `delayNs` later.
struct Playback {
    FakeMonotonicClock clock;
    SilentToneOutput output;
    BreakMark breakMark;
    NoPresentation presentation;
    TextScreen screen;
    MusicPlayer player{output, breakMark, presentation, screen, Termination{}};
    std::vector<std::uint16_t> divisors;  // of the entries, in order
    std::vector<std::uint32_t> ticks;

    explicit Playback(std::string_view music) {
        struct Entries final : ToneSink {
            void queueTone(std::uint16_t frequency, std::uint16_t duration) override {
                playback.divisors.push_back(MusicPlayer::divisorFor(frequency));
                playback.ticks.push_back(duration);
            }
            explicit Entries(Playback& p) : playback(p) {}
            Playback& playback;
        } entries(*this);
        MusicSettings settings;
        MusicString::play(music, settings, entries);
        clock.setNs(StartNs);
        player.play(music);
    }

    // Renders `total` samples in buffers of `size`, each handed over when its samples are due
    // after the first, which comes at `firstNs`; the buffer that begins at `stallAt` comes
    // `stallNs` late, and every one after it as late.
    std::vector<float> render(ToneRenderer& renderer, std::size_t total, std::size_t size,
                              std::int64_t firstNs, std::size_t stallAt = 0,
                              std::int64_t stallNs = 0) {
        std::vector<float> all(total);
        for (std::size_t at = 0; at < total; at += size) {
            std::int64_t ns = firstNs + nsOf(at);
            if (stallNs != 0 && at >= stallAt) ns += stallNs;
            clock.setNs(ns);
            renderer.render(player, all.data() + at, std::min(size, total - at), ns);
        }
        return all;
    }

    // The stream of every entry sounding for exactly its ticks from sample `from` on.
    std::vector<float> exact(std::size_t total, std::size_t from) const {
        std::vector<float> expected(total, 0.0f);
        SquareWave wave(Rate);
        std::uint64_t elapsed = 0;
        for (std::size_t i = 0; i < divisors.size(); ++i) {
            const std::size_t begin = from + sampleOfTick(elapsed);
            elapsed += ticks[i];
            const std::size_t end = std::min<std::size_t>(from + sampleOfTick(elapsed), total);
            wave.setDivisor(divisors[i]);
            if (begin < end) wave.render(expected.data() + begin, end - begin);
        }
        return expected;
    }

    std::uint64_t totalTicks() const {
        std::uint64_t sum = 0;
        for (std::uint32_t t : ticks) sum += t;
        return sum;
    }
};

// Short notes each ending in a silence: their first is shorter than the longest start-up below.
constexpr std::string_view ShortNotes = "MBMNT255L32CDEG";

struct StartUp {
    const char* name;
    ToneRenderer::Pace pace;
    std::size_t buffer;
    std::int64_t delayNs;
};

class ToneRendererStartUpTest : public testing::TestWithParam<StartUp> {};

// However long the device takes to hand over its first buffer after the program starts the music,
// longer than the first note included, every entry, the first one too, sounds for exactly its
// ticks from that buffer's first sample on: nothing is made up and nothing is lost.
TEST_P(ToneRendererStartUpTest, EveryEntryKeepsItsLengthFromTheFirstSample) {
    const StartUp& c = GetParam();
    Playback playback(ShortNotes);
    ASSERT_LT(nsOf(sampleOfTick(playback.ticks[0])), 50'000'000);
    ToneRenderer renderer(Rate, c.pace);
    const std::size_t total = sampleOfTick(playback.totalTicks()) + 4 * c.buffer;
    const std::vector<float> stream =
        playback.render(renderer, total, c.buffer, StartNs + c.delayNs);
    EXPECT_EQ(stream, playback.exact(total, 0));
    EXPECT_FALSE(playback.player.status().sounding);
    EXPECT_EQ(renderer.ticksDelivered(), playback.totalTicks());
}

INSTANTIATE_TEST_SUITE_P(
    Delays, ToneRendererStartUpTest,
    testing::Values(StartUp{"DeviceAtOnce", ToneRenderer::Pace::Device, 480, 0},
                    StartUp{"DeviceAfter5ms", ToneRenderer::Pace::Device, 480, 5'000'000},
                    StartUp{"DeviceAfter200ms", ToneRenderer::Pace::Device, 480, 200'000'000},
                    StartUp{"ClockAfter200ms", ToneRenderer::Pace::Clock, WholeClockBuffer,
                            200'000'000}),
    [](const testing::TestParamInfo<StartUp>& info) { return std::string(info.param.name); });

// A device stream that stalls for a second inside a note delays the rest of the music by the
// stall and skips none of it: its samples are those of a stream that never stalled.
TEST(ToneRendererTest, StalledDeviceDelaysTheMusic) {
    Playback playback(ShortNotes);
    ToneRenderer renderer(Rate, ToneRenderer::Pace::Device);
    constexpr std::size_t Buffer = 480;
    const std::size_t total = sampleOfTick(playback.totalTicks()) + 4 * Buffer;
    const std::size_t stallAt = 2 * Buffer;
    ASSERT_LT(stallAt, sampleOfTick(playback.ticks[0]));
    const std::vector<float> stream =
        playback.render(renderer, total, Buffer, StartNs, stallAt, NsPerSecond);
    EXPECT_EQ(stream, playback.exact(total, 0));
    EXPECT_EQ(renderer.ticksDelivered(), playback.totalTicks());
    EXPECT_EQ(renderer.underruns(), 1u);
}

// A stream that nobody hears keeps the monotonic clock's time through a one-second stall: the
// music ends when it would have without the stall, to within a buffer.
TEST(ToneRendererTest, StalledUnheardStreamKeepsTheClock) {
    constexpr std::size_t Buffer = WholeClockBuffer;
    const auto endOfMusicNs = [](std::int64_t stallNs) {
        Playback playback("MBMNT120L4CDEF");
        ToneRenderer renderer(Rate, ToneRenderer::Pace::Clock);
        std::vector<float> buffer(Buffer);
        std::int64_t ns = StartNs;
        for (int i = 0; playback.player.status().sounding; ++i) {
            if (i == 5) ns += stallNs;
            renderer.render(playback.player, buffer.data(), Buffer, ns);
            ns += WholeClockBufferNs;
            if (i > 1000) return std::int64_t{-1};
        }
        return ns;
    };
    const std::int64_t unstalled = endOfMusicNs(0);
    ASSERT_GT(unstalled, 0);
    EXPECT_LE(std::abs(endOfMusicNs(NsPerSecond) - unstalled), WholeClockBufferNs);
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
    EXPECT_LE(clockedSource.tickSamples.size(), dueByClock(lastNs + nsOf(Buffer)));
    EXPECT_EQ(clocked.underruns(), 0u);

    ToneRenderer device(Rate, ToneRenderer::Pace::Device);
    ScriptedSource deviceSource(device);
    renderBuffers(device, deviceSource, Buffers, Buffer, LateSpacingNs);
    std::uint64_t bySamples = 0;
    while (sampleOfTick(bySamples + 1) < Buffer * Buffers) ++bySamples;
    EXPECT_EQ(deviceSource.tickSamples.size(), bySamples);
    EXPECT_EQ(device.underruns(), 0u);
}

// A silent source gives silence and no ticks; a new start begins its ticks' count anew at the
// first sample rendered after it.
TEST(ToneRendererTest, SilenceAndRestart) {
    ToneRenderer renderer(Rate, ToneRenderer::Pace::Device);
    ScriptedSource source(renderer);
    source.state.sounding = false;
    std::vector<float> buffer(480, 1.0f);
    renderer.render(source, buffer.data(), buffer.size(), StartNs);
    EXPECT_EQ(buffer, std::vector<float>(480, 0.0f));
    EXPECT_TRUE(source.tickSamples.empty());

    source.state = ToneState{true, 2711, 2};
    renderer.render(source, buffer.data(), buffer.size(), StartNs + 30'000'000);
    ASSERT_FALSE(source.tickSamples.empty());
    EXPECT_EQ(source.tickSamples[0], 480 + sampleOfTick(1));
}
}  // namespace
