#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "console/TextScreen.h"
#include "console/host/sdl/SdlWakeUp.h"
#include "console/host/sdl/SdlWindow.h"
#include "console/host/sdl/SdlWindowPresentation.h"
#include "console/raster/CursorBlink.h"
#include "console/raster/TextModeRasterizer.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/IgnoredLeaks.h"
#include "tests/support/PamImage.h"
#include "tests/support/ScratchDirectory.h"

namespace {
constexpr std::int64_t Ms = 1'000'000;
// Generous: only a broken wake-up would take this long.
constexpr std::int64_t WakeBoundNs = 30'000 * Ms;
constexpr const char* DumpName = "window.pam";
constexpr std::int64_t WaitNs = 300 * Ms;
// A wait that sleeps leaves the processor once, or a few times for the machine's own reasons.
constexpr long FewSwitches = 20;

// A window on SDL's offscreen driver, which draws into memory with no display at all; every picture
// it shows is read back into a file of the scratch directory.
class SdlWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SdlWindow::Options options;
        options.title = "Elephant";
        options.pictureWidth = TextModeRasterizer::Width;
        options.pictureHeight = TextModeRasterizer::Height;
        // The pictures are compared pixel for pixel, in square pixels.
        options.squarePixels = true;
        options.dumpPath = dir.path() + "/" + DumpName;
        std::string failure;
        window = SdlWindow::open(options, failure);
        if (window == nullptr) GTEST_SKIP() << "no offscreen window: " << failure;
    }

    std::optional<RgbaImage> shown() const { return PamImage::read(dir.path() + "/" + DumpName); }
    void forgetShown() const { std::remove((dir.path() + "/" + DumpName).c_str()); }

    IgnoredLeaks sdlVideoLeaks;
    ScratchDirectory dir;
    std::unique_ptr<SdlWindow> window;
};

// The window opens black at the picture's own size (the offscreen display takes it once), and a
// picture uploaded in two blocks of lines is shown exactly as it is.
TEST_F(SdlWindowTest, ShowsTheUploadedPictureAsItIs) {
    const std::optional<RgbaImage> first = shown();
    ASSERT_TRUE(first);
    EXPECT_EQ(PamImage::difference(RgbaImage(TextModeRasterizer::Width, TextModeRasterizer::Height),
                                   *first),
              "");

    ScreenGrid grid;
    for (int column = 1; column <= ScreenGrid::Columns; ++column) {
        grid.at(1, column).code = static_cast<std::uint8_t>(0xC0 + column % 32);
        grid.at(25, column).code = static_cast<std::uint8_t>(column);
    }
    grid.at(12, 40) = Cell{0xDB, 0x1E};
    TextModeRasterizer rasterizer;
    rasterizer.render(grid, Cursor{}, false);
    window->upload(rasterizer.frame(), 0, 200);
    window->upload(rasterizer.frame(), 200, 200);
    window->show();
    const std::optional<RgbaImage> picture = shown();
    ASSERT_TRUE(picture);
    EXPECT_EQ(PamImage::difference(rasterizer.frame(), *picture), "");
}

// A wake-up from a signal handler ends a wait that would otherwise last its whole timeout, on a
// driver whose waits the window makes on its own pipe (offscreen) as where SDL's wait is used.
TEST_F(SdlWindowTest, WakeUpEndsTheWait) {
    std::thread signaller([] { SdlWakeUp::wakeFromSignal(); });
    SDL_Event event{};
    const auto before = std::chrono::steady_clock::now();
    window->waitEvent(event, WakeBoundNs);
    const auto waited = std::chrono::steady_clock::now() - before;
    signaller.join();
    EXPECT_LT(waited, std::chrono::nanoseconds{WakeBoundNs});
}

// Where SDL's own wait would look for events every millisecond (offscreen), the window's wait
// sleeps through to its deadline: its thread hardly leaves the processor in a wait of 300 ms,
// where a millisecond's polling would leave it about 300 times.
TEST_F(SdlWindowTest, WaitOnADriverWithoutAnEventWaitSleeps) {
    SDL_Event event{};
    while (window->pollEvent(event)) {
    }
    rusage before{};
    getrusage(RUSAGE_THREAD, &before);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(window->waitEvent(event, WaitNs));
    rusage after{};
    getrusage(RUSAGE_THREAD, &after);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::nanoseconds{WaitNs});
    EXPECT_LT(after.ru_nvcsw - before.ru_nvcsw, FewSwitches);
}

// After the close nothing of the window works and nothing fails: no event, no picture.
TEST_F(SdlWindowTest, ClosedWindowDoesNothing) {
    window->close();
    EXPECT_FALSE(window->isOpen());
    forgetShown();
    window->show();
    SDL_Event event{};
    EXPECT_FALSE(window->pollEvent(event));
    EXPECT_FALSE(window->waitEvent(event, 0));
    EXPECT_FALSE(shown());
    window->close();
}

class SdlWindowPresentationTest : public SdlWindowTest {
  protected:
    RgbaImage expected(bool cursorLit) const {
        TextModeRasterizer rasterizer;
        rasterizer.render(screen.grid(), screen.cursor(), cursorLit);
        return rasterizer.frame();
    }

    FakeMonotonicClock monotonic;
    TextScreen screen;
};

// A present shows the screen as the rasterizer draws it and says it changed; a present with
// nothing changed shows nothing new; an exposure shows the same picture again.
TEST_F(SdlWindowPresentationTest, ShowsTheScreenWhenItChanges) {
    SdlWindowPresentation presentation(*window, monotonic, {});
    screen.locate(9, 30);
    screen.print("\xC9\xCD\xCD\xBB \xEB @\xCB\xCB", false);
    EXPECT_TRUE(presentation.present(screen.grid(), screen.cursor()));
    ASSERT_TRUE(shown());
    EXPECT_EQ(PamImage::difference(expected(false), *shown()), "");

    forgetShown();
    EXPECT_FALSE(presentation.present(screen.grid(), screen.cursor()));
    EXPECT_FALSE(shown());

    presentation.redraw();
    EXPECT_FALSE(presentation.present(screen.grid(), screen.cursor()));
    ASSERT_TRUE(shown());
    EXPECT_EQ(PamImage::difference(expected(false), *shown()), "");
}

// A shown cursor is lit first, dark after its half of the blink, and the presentation names the
// instant of each change; a hidden one never changes the picture.
TEST_F(SdlWindowPresentationTest, CursorBlinksOnItsBeat) {
    SdlWindowPresentation presentation(*window, monotonic, {});
    presentation.present(screen.grid(), screen.cursor());
    EXPECT_EQ(presentation.nextChangeNs(), Never);

    screen.locate(4, 1, 1);
    const std::int64_t shownAt = monotonic.nowNs();
    EXPECT_TRUE(presentation.present(screen.grid(), screen.cursor()));
    EXPECT_EQ(PamImage::difference(expected(true), *shown()), "");
    const std::int64_t change = presentation.nextChangeNs();
    EXPECT_EQ(change - shownAt, CursorBlink::untilChange(std::chrono::nanoseconds{0}).count());

    monotonic.setNs(change);
    EXPECT_TRUE(presentation.present(screen.grid(), screen.cursor()));
    EXPECT_EQ(PamImage::difference(expected(false), *shown()), "");
    EXPECT_NE(PamImage::difference(expected(true), *shown()), "");
    EXPECT_GT(presentation.nextChangeNs(), change);
}

// The end shows the last picture, runs what the composition root holds it with, then closes the
// window; a second end does nothing more.
TEST_F(SdlWindowPresentationTest, GiveBackShowsHoldsAndCloses) {
    int holds = 0;
    SdlWindowPresentation presentation(*window, monotonic,
                                       [&](const ScreenGrid& grid, const Cursor& cursor) {
                                           ++holds;
                                           EXPECT_TRUE(window->isOpen());
                                           EXPECT_EQ(grid, screen.grid());
                                           EXPECT_EQ(cursor, screen.cursor());
                                       });
    screen.print("*Break*", true);
    presentation.giveBack(screen.grid(), screen.cursor());
    EXPECT_EQ(holds, 1);
    EXPECT_FALSE(window->isOpen());
    ASSERT_TRUE(shown());
    EXPECT_EQ(PamImage::difference(expected(false), *shown()), "");
    presentation.giveBack(screen.grid(), screen.cursor());
    EXPECT_EQ(holds, 1);
    EXPECT_FALSE(presentation.present(screen.grid(), screen.cursor()));
}
}  // namespace
