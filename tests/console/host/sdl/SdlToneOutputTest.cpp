#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "console/BreakMark.h"
#include "console/MusicPlayer.h"
#include "console/Presentation.h"
#include "console/TextScreen.h"
#include "console/host/HostMonotonicClock.h"
#include "console/host/sdl/SdlToneOutput.h"
#include "tests/support/NoPresentation.h"
#include "tests/support/ScratchDirectory.h"

namespace {
constexpr std::int64_t NsPerSecond = 1'000'000'000;
// Generous: the disk driver writes in real time, on a loaded machine.
constexpr std::int64_t PatienceNs = 60 * NsPerSecond;
constexpr std::uint32_t DiskRate = 48'000;

// SDL's driver, and the disk driver's file, chosen before the output exists.
struct Environment {
    explicit Environment(const char* driver, const std::string& file = "") {
        setenv("SDL_AUDIODRIVER", driver, 1);
        if (!file.empty()) setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    }
};

// The host output under a music player.
struct SoundRig {
    explicit SoundRig(const char* driver, const std::string& file = "")
        : environment(driver, file) {}

    Environment environment;
    HostMonotonicClock clock;
    SdlToneOutput output{clock};
    BreakMark breakMark;
    NoPresentation presentation;
    TextScreen screen;
    MusicPlayer player{output, breakMark, presentation, screen, Termination{}};

    // Waits, through the output's own waits, until the player has fallen silent.
    bool waitUntilSilent() {
        const std::int64_t deadline = clock.nowNs() + PatienceNs;
        for (;;) {
            const std::uint32_t seen = output.changeCount();
            if (!player.status().sounding) return true;
            if (clock.nowNs() > deadline) return false;
            output.awaitChange(seen);
        }
    }
};

// The process's descriptors that refer to `path`.
std::vector<int> descriptorsOf(const std::string& path) {
    std::vector<int> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        if (!error && target == path) found.push_back(std::stoi(entry.path().filename()));
    }
    return found;
}

// Polls until `condition` holds, for PatienceNs at most.
template <typename Condition>
bool eventually(Condition condition) {
    HostMonotonicClock clock;
    const std::int64_t deadline = clock.nowNs() + PatienceNs;
    while (!condition()) {
        if (clock.nowNs() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::vector<float> readSamples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

// The lengths in samples of the runs of sound between silences. A tone that starts from silence
// starts at the middle of its rising edge, a zero sample, so a run begins one sample before its
// first sound.
std::vector<std::size_t> soundLengths(const std::vector<float>& samples) {
    constexpr std::size_t MinSilence = 48;
    std::vector<std::size_t> lengths;
    std::size_t i = 0;
    while (i < samples.size()) {
        while (i < samples.size() && samples[i] == 0.0f) ++i;
        if (i == samples.size()) break;
        const std::size_t start = i - 1;
        std::size_t last = i;
        for (std::size_t zeros = 0; i < samples.size() && zeros < MinSilence; ++i) {
            zeros = samples[i] == 0.0f ? zeros + 1 : 0;
            if (zeros == 0) last = i;
        }
        lengths.push_back(last + 1 - start);
    }
    return lengths;
}

// The sample, counted from a start, at which fast tick k falls on a 48 kHz stream.
std::size_t sampleOfTick(std::uint64_t k) {
    return (k * TimerClocksPerFastTick * DiskRate + TimerClockHz - 1) / TimerClockHz;
}

// The lengths in samples of the tones of a music string, each ending in a silence.
std::vector<std::size_t> toneLengths(std::string_view music) {
    struct Entries final : ToneSink {
        void queueTone(std::uint16_t frequency, std::uint16_t duration) override {
            if (frequency != 0)
                lengths.push_back(sampleOfTick(ticks + duration) - sampleOfTick(ticks));
            ticks += duration;
        }
        std::uint64_t ticks = 0;
        std::vector<std::size_t> lengths;
    } entries;
    MusicSettings settings;
    MusicString::play(music, settings, entries);
    return entries.lengths;
}

// Through SDL's dummy driver (what a machine without sound gets), foreground and background
// entries queued from the program's thread while the audio thread ticks each sound for exactly
// their duration, and the player ends idle by itself.
TEST(SdlToneOutputTest, EntriesSoundTheirTicksWithoutADevice) {
    // Counts the ticks the output delivers to the player while it sounds.
    class CountingSource final : public ToneSource {
      public:
        explicit CountingSource(MusicPlayer& player) : player_(player) {}
        void onTick() noexcept override {
            if (player_.status().remaining != 0) soundingTicks.fetch_add(1);
            player_.onTick();
        }
        ToneState toneState() const noexcept override { return player_.toneState(); }
        std::atomic<std::uint64_t> soundingTicks{0};

      private:
        MusicPlayer& player_;
    };
    SoundRig rig("dummy");
    CountingSource counter(rig.player);
    rig.output.connect(&counter);

    // Foreground T255 L64: three notes of 8 ticks, each split 7 + 1 in normal articulation.
    rig.player.play("T255L64CDE");
    rig.player.play("MBMLT255L32CDEFGAB");
    ASSERT_TRUE(rig.waitUntilSilent());
    EXPECT_EQ(counter.soundingTicks.load(), 3u * 8u + 7u * 17u);
    EXPECT_EQ(rig.output.driverName(), "dummy");
    rig.output.connect(&rig.player);
}

// SDL's disk driver records the stream: its file holds every tone for exactly its ticks, the
// first of the run (sounded while SDL was still being loaded) included. The file's descriptor is
// close-on-exec while it is open, and gone once closeDevice returns.
TEST(SdlToneOutputTest, DiskFileHoldsEveryToneAndClosesWithTheDevice) {
    const ScratchDirectory scratch;
    const std::string file = scratch.path() + "/sound.raw";
    constexpr std::string_view Music = "MBMNT255L16CDEGO2CDEG";
    SoundRig rig("disk", file);
    rig.player.play(Music);
    ASSERT_TRUE(rig.waitUntilSilent());
    EXPECT_EQ(rig.output.driverName(), "disk");
    const std::vector<int> open = descriptorsOf(file);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_NE(fcntl(open[0], F_GETFD) & FD_CLOEXEC, 0);

    rig.output.closeDevice();
    EXPECT_TRUE(descriptorsOf(file).empty());
    EXPECT_EQ(soundLengths(readSamples(file)), toneLengths(Music));
}

// A close while the source still sounds closes at once; the music goes on to its end unheard,
// without reopening anything, and the next start opens the device again, even one made the
// moment the music ends.
TEST(SdlToneOutputTest, CloseWhileSoundingHoldsTheDeviceClosedUntilTheNextTone) {
    const ScratchDirectory scratch;
    const std::string file = scratch.path() + "/sound.raw";
    SoundRig rig("disk", file);
    rig.player.play("MBT255L8CDE");
    ASSERT_TRUE(eventually([&] { return !descriptorsOf(file).empty(); }));
    ASSERT_TRUE(rig.player.status().sounding);

    rig.output.closeDevice();
    EXPECT_TRUE(descriptorsOf(file).empty());
    ASSERT_TRUE(rig.waitUntilSilent());
    EXPECT_TRUE(descriptorsOf(file).empty());

    rig.player.play("MBT255L64C");
    EXPECT_TRUE(eventually([&] { return !descriptorsOf(file).empty(); }));
    ASSERT_TRUE(rig.waitUntilSilent());
}

// On a machine without a sound card, asking SDL for ALSA brings no "ALSA lib" line, nor anything
// else, onto the standard error: the device is looked for and given up in silence.
TEST(SdlToneOutputTest, MissingAlsaDeviceSaysNothing) {
    const ScratchDirectory scratch;
    const std::string captured = scratch.path() + "/stderr";
    std::fflush(stderr);
    const int savedError = dup(STDERR_FILENO);
    const int capture = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(capture, 0);
    dup2(capture, STDERR_FILENO);
    {
        SoundRig rig("alsa");
        rig.player.play("MBT255L64C");
        const bool silent = rig.waitUntilSilent();
        rig.output.closeDevice();
        std::fflush(stderr);
        dup2(savedError, STDERR_FILENO);
        ASSERT_TRUE(silent);
    }
    close(savedError);
    close(capture);
    std::ifstream in(captured);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(said, "");
}
struct SilenceCase {
    const char* driver;
    bool needsFile;
    std::string reasonStart;  // "" when none is to be given
};

// Once a tone has been tried, the output tells why nothing could be heard where no device opened
// (SDL's own reason after it), and says nothing where a device opened or silence was asked for.
TEST(SdlToneOutputTest, SilenceReasonSaysWhyNothingIsHeard) {
    const SilenceCase cases[] = {
        {"no-such-driver", false, "no audio device ("},
        {"dummy", false, ""},
        {"disk", true, ""},
    };
    for (const SilenceCase& c : cases) {
        SCOPED_TRACE(c.driver);
        const ScratchDirectory scratch;
        SoundRig rig(c.driver, c.needsFile ? scratch.path() + "/sound.raw" : "");
        EXPECT_EQ(rig.output.silenceReason(), "");
        rig.player.play("MBT255L64C");
        ASSERT_TRUE(rig.waitUntilSilent());
        rig.output.closeDevice();
        const std::string reason = rig.output.silenceReason();
        if (c.reasonStart.empty()) {
            EXPECT_EQ(reason, "");
        } else {
            EXPECT_EQ(reason.rfind(c.reasonStart, 0), 0u) << reason;
        }
    }
}
}  // namespace
