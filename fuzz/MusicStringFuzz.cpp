// Arbitrary bytes as a music string: reading it never crashes or hangs; every tone it hands on
// lasts 1 to 65,535 fast ticks and has the divisor of a silence, of a note of octaves 0 to 6 or of
// the bell; every failure is "Illegal function call". The same bytes through the player itself,
// whose waits tick the queue along (and now and then cut it off), sound only such divisors.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "console/BreakMark.h"
#include "console/ErrorCode.h"
#include "console/FatalError.h"
#include "console/MusicPlayer.h"
#include "console/MusicString.h"
#include "console/Presentation.h"
#include "console/TextScreen.h"
#include "console/host/null/SilentToneOutput.h"
#include "tests/support/NoPresentation.h"

namespace {
constexpr std::uint16_t BellHz = 800;
constexpr unsigned Octaves = 7;
constexpr unsigned Semitones = 12;
// Waits of the player tick the queue; every so many passes one cuts the music off instead.
constexpr unsigned PassesBeforeStop = 16;

const std::set<std::uint16_t>& allowedDivisors() {
    static const std::set<std::uint16_t> divisors = [] {
        std::set<std::uint16_t> all{SilenceDivisor, MusicPlayer::divisorFor(BellHz)};
        for (unsigned octave = 0; octave < Octaves; ++octave) {
            for (unsigned semitone = 1; semitone <= Semitones; ++semitone) {
                all.insert(MusicPlayer::divisorFor(MusicString::frequencyOf(octave, semitone)));
            }
        }
        return all;
    }();
    return divisors;
}

void require(bool holds) {
    if (!holds) std::abort();
}

void toss(void* /*context*/, const FatalReport& report) { throw report; }

class CheckingSink final : public ToneSink {
  public:
    void queueTone(std::uint16_t frequency, std::uint16_t duration) override {
        require(duration >= 1);
        require(allowedDivisors().count(MusicPlayer::divisorFor(frequency)) == 1);
    }
};

// Runs `action`; true when it ended in a fatal error, which must be "Illegal function call".
template <typename Action>
bool failsLegally(Action action) {
    try {
        action();
        return false;
    } catch (const FatalReport& report) {
        require(!report.isBreak);
        require(report.code == ErrorCode::IllegalFunctionCall);
        return true;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError::setEnding({&toss, nullptr});
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    MusicSettings settings;
    CheckingSink sink;
    const bool readerFailed = failsLegally([&] { MusicString::play(text, settings, sink); });

    SilentToneOutput output;
    BreakMark breakMark;
    NoPresentation presentation;
    TextScreen screen;
    MusicPlayer player(output, breakMark, presentation, screen, Termination{});
    unsigned passes = 0;
    output.setWaitHook([&] {
        if (++passes % PassesBeforeStop == 0) {
            player.stop();
        } else {
            output.tick();
        }
    });
    const bool playerFailed = failsLegally([&] { player.play(text); });
    require(playerFailed == readerFailed);
    output.tick(PassesBeforeStop);
    for (const SilentToneOutput::Change& change : output.changes()) {
        if (change.state.sounding) require(allowedDivisors().count(change.state.divisor) == 1);
    }
    return 0;
}
