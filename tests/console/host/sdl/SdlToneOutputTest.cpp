#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "console/BreakMark.h"
#include "console/MusicPlayer.h"
#include "console/Presentation.h"
#include "console/host/HostMonotonicClock.h"
#include "console/host/sdl/SdlToneOutput.h"
#include "tests/support/NoPresentation.h"

namespace {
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

// Through SDL's dummy driver (what a machine without sound gets), foreground and background
// entries queued from the program's thread while the audio thread ticks each sound for exactly
// their duration, and the player ends idle by itself.
TEST(SdlToneOutputTest, EntriesSoundTheirTicksWithoutADevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    HostMonotonicClock clock;
    SdlToneOutput output(clock);
    BreakMark breakMark;
    NoPresentation presentation;
    MusicPlayer player(output, breakMark, presentation);
    CountingSource counter(player);
    output.connect(&counter);

    // Foreground T255 L64: three notes of 8 ticks, each split 7 + 1 in normal articulation.
    player.play("T255L64CDE");
    player.play("MBMLT255L32CDEFGAB");
    for (;;) {
        const std::uint32_t seen = output.changeCount();
        if (!player.status().sounding) break;
        output.awaitChange(seen);
    }
    EXPECT_EQ(counter.soundingTicks.load(), 3u * 8u + 7u * 17u);
    EXPECT_EQ(output.driverName(), "dummy");
    output.connect(&player);
}
}  // namespace
