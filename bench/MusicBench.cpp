// Plays Tunes::play through the host tone output and measures it on the monotonic clock: the length
// of the whole run against its 5,450 fast ticks, the largest error of a single note's start, the
// CPU the process uses meanwhile (% of one core) and the audio underruns.
//
//   music_bench [dummy|disk] [file]   (default dummy; disk writes the samples to file)
//
// A note's start is the time of the sample at which its tick falls, as the output hands it over:
// the time its buffer was handed over plus the sample's place in it. The tick's delivery, which
// runs ahead of the samples by up to a buffer, is reported apart as the state's lead.
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "console/BreakMark.h"
#include "console/host/HostMonotonicClock.h"
#include "console/MusicPlayer.h"
#include "console/MusicString.h"
#include "console/Presentation.h"
#include "console/host/sdl/SdlToneOutput.h"
#include "game/Tunes.h"

namespace {
constexpr std::uint64_t TunesTicks = 5'450;
constexpr std::size_t MaxEvents = 64;
constexpr double NsPerFastTick = 1e9 * TimerClocksPerFastTick / TimerClockHz;

// An entry's start (or the end of the music), as the tick that makes it saw it.
struct Event {
    std::int64_t sampleNs;     // when the sample it falls on is handed over
    std::int64_t deliveredNs;  // when the tick ran
};

// Stands between the output and the player and notes every entry start and the end, on the tick's
// thread, into a fixed array.
class Probe final : public ToneSource {
  public:
    Probe(MusicPlayer& player, const SdlToneOutput& output, const MonotonicClock& clock)
        : player_(player), output_(output), clock_(clock) {}

    void onTick() noexcept override {
        const std::uint16_t before = player_.status().remaining;
        player_.onTick();
        const MusicPlayer::Status after = player_.status();
        const bool started = after.sounding && after.remaining + 1 != before;
        const std::size_t count = count_.load(std::memory_order_relaxed);
        if ((started || !after.sounding) && count < MaxEvents) {
            events_[count] = {output_.tickTimeNs(), clock_.nowNs()};
            count_.store(count + 1, std::memory_order_release);
        }
    }
    ToneState toneState() const noexcept override { return player_.toneState(); }

    std::size_t count() const { return count_.load(std::memory_order_acquire); }
    std::vector<Event> events() const {
        return {events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(count())};
    }
    void clear() { count_.store(0, std::memory_order_release); }

  private:
    MusicPlayer& player_;
    const SdlToneOutput& output_;
    const MonotonicClock& clock_;
    std::array<Event, MaxEvents> events_{};
    std::atomic<std::size_t> count_{0};
};

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The durations the two tunes queue, read from their strings as the player reads them.
std::vector<std::uint16_t> tuneDurations() {
    struct Durations final : ToneSink {
        void queueTone(std::uint16_t, std::uint16_t duration) override { all.push_back(duration); }
        std::vector<std::uint16_t> all;
    } sink;
    MusicSettings settings;
    MusicString::play(Tunes::FirstTune, settings, sink);
    MusicString::play(Tunes::SecondTune, settings, sink);
    return sink.all;
}

void waitUntilIdle(const MusicPlayer& player) {
    while (player.status().sounding) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}
}  // namespace

int main(int argc, char** argv) {
    const std::string driver = argc > 1 ? argv[1] : "dummy";
    setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    if (argc > 2) setenv("SDL_DISKAUDIOFILE", argv[2], 1);

    HostMonotonicClock clock;
    SdlToneOutput output(clock);
    BreakMark breakMark;
    NoPresentation presentation;
    MusicPlayer player(output, breakMark, presentation);
    Tunes tunes(player);
    Probe probe(player, output, clock);
    output.connect(&probe);

    // A short note first, so that the device is open (and paused) when the measurement starts.
    player.play("MBT255L64C");
    waitUntilIdle(player);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    probe.clear();

    const std::uint64_t underrunsBefore = output.underruns();
    const double cpuBefore = cpuSeconds();
    const std::int64_t startNs = clock.nowNs();
    tunes.play();
    const std::vector<std::uint16_t> durations = tuneDurations();
    waitUntilIdle(player);
    // The end's event is noted just after the tick that made the player idle.
    while (probe.count() < durations.size()) std::this_thread::yield();
    const std::int64_t idleSeenNs = clock.nowNs();
    const double cpuUsed = cpuSeconds() - cpuBefore;
    const std::vector<Event> events = probe.events();

    // Each event is due when the entries before it have lasted their durations since the call.
    double worstStartMs = 0.0;
    double worstLeadMs = 0.0;
    std::uint64_t ticks = 0;
    for (std::size_t i = 0; i < events.size() && i < durations.size(); ++i) {
        ticks += durations[i];
        const double due =
            static_cast<double>(startNs) + static_cast<double>(ticks) * NsPerFastTick;
        worstStartMs = std::max(worstStartMs, std::fabs(events[i].sampleNs - due) / 1e6);
        worstLeadMs = std::max(worstLeadMs, (due - events[i].deliveredNs) / 1e6);
    }
    const double lengthMs = events.empty() ? 0.0 : (events.back().sampleNs - startNs) / 1e6;
    const double expectedMs = TunesTicks * NsPerFastTick / 1e6;
    const double wallSeconds = (idleSeenNs - startNs) / 1e9;

    std::printf("driver             %s\n", output.driverName().c_str());
    std::printf("events             %zu (17 entry starts after the call's own, and the end)\n",
                events.size());
    std::printf("length             %.3f ms, expected %.3f ms, error %+.3f ms\n", lengthMs,
                expectedMs, lengthMs - expectedMs);
    std::printf("worst note start   %.3f ms\n", worstStartMs);
    std::printf("state lead         %.3f ms at most (ticks delivered ahead of their samples)\n",
                worstLeadMs);
    std::printf("cpu                %.3f %% of one core over %.2f s\n",
                100.0 * cpuUsed / wallSeconds, wallSeconds);
    std::printf("underruns          %llu\n",
                static_cast<unsigned long long>(output.underruns() - underrunsBefore));
    output.connect(&player);
    return ticks == TunesTicks && events.size() == durations.size() ? 0 : 1;
}
