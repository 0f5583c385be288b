// Plays music through the host tone output and measures it on the monotonic clock, in steps that
// are each begun after a silence:
//
//   cold     the first note of the run: the library is loaded and the device opened for it
//   reopen   a note after a silence long enough for the device to be closed
//   resume   a note after a short silence, the device paused but open
//   tunes    Tunes::play: the length of the whole against its 5,450 fast ticks, the largest error
//            of a single note's start, the CPU the process uses meanwhile (% of one core)
//   stall    four notes, the tick's thread held up for StallMs inside the second
//
//   music_bench [dummy|disk|pulseaudio|alsa] [file]   (default dummy; disk writes the samples to
//                                                      file, for note_lengths)
//
// A tick falls on a sample of the device's stream. Its time by the stream is that sample's place
// in the stream, which is what the device plays; its time by the clock is that of the sample as
// the output hands it over (the time its buffer was handed over plus the sample's place in it),
// which a stream paced by sleeps (the dummy driver's) keeps instead. An entry's length runs from
// the sample of its first tick less one tick (where it began to sound) to the sample of the tick
// that ends it. The tick's delivery, which runs ahead of the samples by up to a buffer, is
// reported apart as the state's lead.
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
#include "console/MusicPlayer.h"
#include "console/MusicString.h"
#include "console/Presentation.h"
#include "console/TextScreen.h"
#include "console/host/HostMonotonicClock.h"
#include "console/host/sdl/SdlToneOutput.h"
#include "game/Tunes.h"
#include "tests/support/NoPresentation.h"

namespace {
constexpr std::uint64_t TunesTicks = 5'450;
constexpr std::size_t MaxEvents = 64;
constexpr double NsPerFastTick = 1e9 * TimerClocksPerFastTick / TimerClockHz;
constexpr int StallMs = 300;
// Longer than the output's idle time before it closes the device.
constexpr int ClosingSilenceMs = 2'500;
constexpr int ShortSilenceMs = 200;

constexpr const char* NoteC = "MBMNT120O3L8C";
constexpr const char* NoteE = "MBMNT120O3L8E";
constexpr const char* NoteG = "MBMNT120O3L8G";
constexpr const char* StallNotes = "MBMNT120O3L4CDEF";

// An entry's start (or the end of the music), as the tick that makes it saw it.
struct Event {
    std::uint64_t tick;        // ticks delivered before it since the step began, this one included
    std::int64_t sampleNs;     // when the sample it falls on is handed over
    std::int64_t streamNs;     // the sample's place in the stream
    std::int64_t deliveredNs;  // when the tick ran
};

// Stands between the output and the player and notes every entry start and the end, on the tick's
// thread, into a fixed array; it can hold the tick's thread up once, at a given tick.
class Probe final : public ToneSource {
  public:
    Probe(MusicPlayer& player, const SdlToneOutput& output, const MonotonicClock& clock)
        : player_(player), output_(output), clock_(clock) {}

    void onTick() noexcept override {
        const std::uint64_t tick = ticks_.fetch_add(1, std::memory_order_relaxed) + 1;
        if (tick == 1) {
            firstTickNs_.store(output_.tickTimeNs(), std::memory_order_relaxed);
            firstTickStreamNs_.store(output_.tickStreamNs(), std::memory_order_relaxed);
        }
        if (tick == stallAt_.load(std::memory_order_relaxed))
            std::this_thread::sleep_for(std::chrono::milliseconds(StallMs));
        const std::uint16_t before = player_.status().remaining;
        player_.onTick();
        const MusicPlayer::Status after = player_.status();
        const bool started = after.sounding && after.remaining + 1 != before;
        const std::size_t count = count_.load(std::memory_order_relaxed);
        if ((started || !after.sounding) && count < MaxEvents) {
            events_[count] = {tick, output_.tickTimeNs(), output_.tickStreamNs(), clock_.nowNs()};
            count_.store(count + 1, std::memory_order_release);
        }
    }
    ToneState toneState() const noexcept override { return player_.toneState(); }

    std::size_t count() const { return count_.load(std::memory_order_acquire); }
    std::vector<Event> events() const {
        return {events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(count())};
    }
    std::int64_t firstTickNs() const { return firstTickNs_.load(std::memory_order_relaxed); }
    std::int64_t firstTickStreamNs() const {
        return firstTickStreamNs_.load(std::memory_order_relaxed);
    }
    // Forgets what was noted; the next step's ticks count from one, and the tick `stallAt` (0:
    // none) holds the thread up.
    void clear(std::uint64_t stallAt = 0) {
        count_.store(0, std::memory_order_release);
        ticks_.store(0, std::memory_order_relaxed);
        stallAt_.store(stallAt, std::memory_order_relaxed);
    }

  private:
    MusicPlayer& player_;
    const SdlToneOutput& output_;
    const MonotonicClock& clock_;
    std::array<Event, MaxEvents> events_{};
    std::atomic<std::size_t> count_{0};
    std::atomic<std::uint64_t> ticks_{0};
    std::atomic<std::uint64_t> stallAt_{0};
    std::atomic<std::int64_t> firstTickNs_{0};
    std::atomic<std::int64_t> firstTickStreamNs_{0};
};

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The entries the strings queue, in fast ticks, read as the player reads them.
std::vector<std::uint16_t> durationsOf(std::initializer_list<std::string_view> strings) {
    struct Durations final : ToneSink {
        void queueTone(std::uint16_t, std::uint16_t duration) override { all.push_back(duration); }
        std::vector<std::uint16_t> all;
    } sink;
    MusicSettings settings;
    for (std::string_view s : strings) MusicString::play(s, settings, sink);
    return sink.all;
}

void waitUntilIdle(const MusicPlayer& player, const Probe& probe, std::size_t events) {
    while (player.status().sounding || probe.count() < events)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct StepFigures {
    double firstSoundMs = 0.0;  // from the call to the hand-over of the first entry's first sample
    // The errors of the entries' lengths, by the stream and by the clock: of the first entry, and
    // the worst of any.
    double firstStreamErrorMs = 0.0;
    double worstStreamErrorMs = 0.0;
    double firstClockErrorMs = 0.0;
    double worstClockErrorMs = 0.0;
    double worstStartMs = 0.0;  // of any entry's start by the clock, against the first sound
    double worstLeadMs = 0.0;
    bool complete = false;
};

// What a step's events say, against the entries' durations.
StepFigures measure(const Probe& probe, std::int64_t callNs,
                    const std::vector<std::uint16_t>& durations) {
    StepFigures f;
    const std::vector<Event> events = probe.events();
    f.complete = events.size() == durations.size();
    if (events.empty()) return f;
    const double firstSoundNs = static_cast<double>(probe.firstTickNs()) - NsPerFastTick;
    f.firstSoundMs = (firstSoundNs - static_cast<double>(callNs)) / 1e6;
    double clockStart = firstSoundNs;
    double streamStart = static_cast<double>(probe.firstTickStreamNs()) - NsPerFastTick;
    std::uint64_t ticks = 0;
    for (std::size_t i = 0; i < events.size() && i < durations.size(); ++i) {
        ticks += durations[i];
        const double expected = durations[i] * NsPerFastTick;
        const auto sampleNs = static_cast<double>(events[i].sampleNs);
        const auto streamNs = static_cast<double>(events[i].streamNs);
        const double byClock = std::fabs(sampleNs - clockStart - expected) / 1e6;
        const double byStream = std::fabs(streamNs - streamStart - expected) / 1e6;
        if (i == 0) {
            f.firstClockErrorMs = byClock;
            f.firstStreamErrorMs = byStream;
        }
        f.worstClockErrorMs = std::max(f.worstClockErrorMs, byClock);
        f.worstStreamErrorMs = std::max(f.worstStreamErrorMs, byStream);
        const double due = firstSoundNs + static_cast<double>(ticks) * NsPerFastTick;
        f.worstStartMs = std::max(f.worstStartMs, std::fabs(sampleNs - due) / 1e6);
        f.worstLeadMs =
            std::max(f.worstLeadMs, (due - static_cast<double>(events[i].deliveredNs)) / 1e6);
        clockStart = sampleNs;
        streamStart = streamNs;
    }
    return f;
}

struct Bench {
    const MonotonicClock& clock;
    MusicPlayer& player;
    Probe& probe;

    StepFigures step(const char* name, std::initializer_list<std::string_view> strings,
                     std::uint64_t stallAt = 0) {
        const std::vector<std::uint16_t> durations = durationsOf(strings);
        probe.clear(stallAt);
        const std::int64_t callNs = clock.nowNs();
        for (std::string_view s : strings) player.play(s);
        waitUntilIdle(player, probe, durations.size());
        const StepFigures f = measure(probe, callNs, durations);
        std::printf("%-8s %8.3f ms %10.3f %10.3f %10.3f %10.3f%s\n", name, f.firstSoundMs,
                    f.firstStreamErrorMs, f.worstStreamErrorMs, f.firstClockErrorMs,
                    f.worstClockErrorMs, f.complete ? "" : "  (entries missing)");
        return f;
    }
};
}  // namespace

int main(int argc, char** argv) {
    // Each step's line as soon as it is measured.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string driver = argc > 1 ? argv[1] : "dummy";
    setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    if (argc > 2) setenv("SDL_DISKAUDIOFILE", argv[2], 1);

    HostMonotonicClock clock;
    SdlToneOutput output(clock);
    BreakMark breakMark;
    NoPresentation presentation;
    TextScreen screen;
    MusicPlayer player(output, breakMark, presentation, screen, Termination{});
    Tunes tunes(player);
    Probe probe(player, output, clock);
    output.connect(&probe);
    Bench bench{clock, player, probe};

    std::printf("%-8s %11s %21s %21s\n", "", "first", "error by the stream", "error by the clock");
    std::printf("%-8s %11s %10s %10s %10s %10s\n", "step", "sound", "first ms", "worst ms",
                "first ms", "worst ms");

    bench.step("cold", {NoteC});
    sleepMs(ClosingSilenceMs);
    bench.step("reopen", {NoteE});
    sleepMs(ShortSilenceMs);
    bench.step("resume", {NoteG});
    sleepMs(ShortSilenceMs);

    const std::uint64_t underrunsBefore = output.underruns();
    const double cpuBefore = cpuSeconds();
    const std::int64_t startNs = clock.nowNs();
    const StepFigures tunesFigures = bench.step("tunes", {Tunes::FirstTune, Tunes::SecondTune});
    const double wallSeconds = static_cast<double>(clock.nowNs() - startNs) / 1e9;
    const double cpuUsed = cpuSeconds() - cpuBefore;
    const std::uint64_t tunesUnderruns = output.underruns() - underrunsBefore;
    const std::vector<Event> events = probe.events();
    const double tunesFirstSoundNs = static_cast<double>(probe.firstTickNs()) - NsPerFastTick;
    const double tunesFirstStreamNs =
        static_cast<double>(probe.firstTickStreamNs()) - NsPerFastTick;
    sleepMs(ShortSilenceMs);

    // The tick inside the second note: the first note's tone and silence, and 100 ticks more.
    const std::vector<std::uint16_t> stallDurations = durationsOf({StallNotes});
    const std::uint64_t stallAt = stallDurations[0] + stallDurations[1] + 100;
    const StepFigures stall = bench.step("stall", {StallNotes}, stallAt);

    const double expectedMs = TunesTicks * NsPerFastTick / 1e6;
    const double clockMs =
        events.empty() ? 0.0
                       : (static_cast<double>(events.back().sampleNs) - tunesFirstSoundNs) / 1e6;
    const double streamMs =
        events.empty() ? 0.0
                       : (static_cast<double>(events.back().streamNs) - tunesFirstStreamNs) / 1e6;
    std::printf("\ndriver             %s\n", output.driverName().c_str());
    std::printf(
        "tunes length       expected %.3f ms; by the stream %+.3f ms, by the clock %+.3f ms\n",
        expectedMs, streamMs - expectedMs, clockMs - expectedMs);
    std::printf("tunes note start   %.3f ms at worst, against the first sound\n",
                tunesFigures.worstStartMs);
    std::printf("state lead         %.3f ms at most (ticks delivered ahead of their samples)\n",
                tunesFigures.worstLeadMs);
    std::printf("cpu                %.3f %% of one core over %.2f s\n",
                100.0 * cpuUsed / wallSeconds, wallSeconds);
    std::printf("underruns          %llu in the tunes\n",
                static_cast<unsigned long long>(tunesUnderruns));
    std::printf("stall              %d ms held at tick %llu; worst entry %.3f ms by the stream\n",
                StallMs, static_cast<unsigned long long>(stallAt), stall.worstStreamErrorMs);
    std::printf("\nanalyse a recording: note_lengths FILE '%s' '%s' '%s' '%.*s%.*s' '%s'\n", NoteC,
                NoteE, NoteG, static_cast<int>(Tunes::FirstTune.size()), Tunes::FirstTune.data(),
                static_cast<int>(Tunes::SecondTune.size()), Tunes::SecondTune.data(), StallNotes);
    output.connect(&player);
    return tunesFigures.complete && stall.complete ? 0 : 1;
}
