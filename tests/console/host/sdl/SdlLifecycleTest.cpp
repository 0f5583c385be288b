#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "console/host/HostMonotonicClock.h"
#include "console/host/sdl/SdlAudioDevice.h"
#include "console/host/sdl/SdlLibrary.h"
#include "console/host/sdl/SdlWindow.h"
#include "console/host/sdl/ToneFeed.h"
#include "console/raster/TextModeRasterizer.h"
#include "tests/support/IgnoredLeaks.h"

namespace {
constexpr int Rounds = 60;

// The sound's thread and the window's bring SDL up and take it down at the same time, as they do
// when a tune starts while the window opens or a hand-over closes both: each must come up every
// time, and the last one down quits SDL without pulling it from under the other.
TEST(SdlLifecycleTest, SoundAndWindowComeUpAndGoDownTogether) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const SdlLibrary* sdl = SdlLibrary::load();
    if (sdl == nullptr) GTEST_SKIP() << "no SDL library";
    [[maybe_unused]] const IgnoredLeaks sdlVideoLeaks;

    std::atomic<int> soundFailures{0};
    std::thread sound([&] {
        HostMonotonicClock clock;
        ToneFeed feed;
        for (int round = 0; round < Rounds; ++round) {
            SdlAudioDevice device(*sdl, feed, clock);
            if (!device.open()) ++soundFailures;
            device.shutDown();
        }
    });
    int windowFailures = 0;
    std::string failure;
    for (int round = 0; round < Rounds; ++round) {
        SdlWindow::Options options;
        options.title = "Elephant";
        options.pictureWidth = TextModeRasterizer::Width;
        options.pictureHeight = TextModeRasterizer::Height;
        if (SdlWindow::open(options, failure) == nullptr) ++windowFailures;
    }
    sound.join();
    EXPECT_EQ(soundFailures.load(), 0);
    EXPECT_EQ(windowFailures, 0) << failure;
}
}  // namespace
