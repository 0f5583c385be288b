#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/host/sdl/VideoDriver.h"

namespace {
struct ChoiceCase {
    const char* display;
    const char* waylandDisplay;
    std::string expected;
};

// Unless the player names a driver, SDL tries only those that show a window, the ones whose
// display the environment names and then the console's: never its offscreen driver.
TEST(VideoDriverTest, ChoicesAreTheDriversThatShowAWindow) {
    const std::vector<ChoiceCase> cases = {
        {":0", nullptr, "x11,kmsdrm"},
        {nullptr, "wayland-0", "wayland,kmsdrm"},
        {":0", "wayland-0", "x11,wayland,kmsdrm"},
        {nullptr, nullptr, "kmsdrm"},
        {"", "", "kmsdrm"},
    };
    for (const ChoiceCase& c : cases) {
        EXPECT_EQ(VideoDriver::choices(c.display, c.waylandDisplay), c.expected)
            << (c.display != nullptr ? c.display : "(unset)") << " / "
            << (c.waylandDisplay != nullptr ? c.waylandDisplay : "(unset)");
    }
}

struct ShowsCase {
    const char* driver;
    const char* requested;
    bool shows;
};

// A window is seen on x11, wayland and kmsdrm; any other driver counts only where
// SDL_VIDEODRIVER names it, alone or in its list, in any case of letters.
TEST(VideoDriverTest, OnlyAVisibleOrNamedDriverShowsTheWindow) {
    const std::vector<ShowsCase> cases = {
        {"x11", nullptr, true},
        {"wayland", nullptr, true},
        {"kmsdrm", nullptr, true},
        {"KMSDRM", nullptr, true},
        {"offscreen", nullptr, false},
        {"dummy", nullptr, false},
        {"offscreen", "", false},
        {"offscreen", "x11", false},
        {"offscreen", "offscreen", true},
        {"offscreen", "x11,offscreen", true},
        {"offscreen", "Offscreen", true},
        {"offscreen", "offscreenx", false},
        {"dummy", "offscreen,", false},
        {"", "", false},
        {"", "x11,", false},
    };
    for (const ShowsCase& c : cases) {
        EXPECT_EQ(VideoDriver::shows(c.driver, c.requested), c.shows)
            << c.driver << " with " << (c.requested != nullptr ? c.requested : "(unset)");
    }
}

struct WaitCase {
    const char* driver;
    bool waits;
    bool readsInput;
};

// SDL's event wait sleeps until an event only on x11 and wayland; every driver but the two
// without any input has input of its own to look for.
TEST(VideoDriverTest, WaitAndInputByDriver) {
    const std::vector<WaitCase> cases = {
        {"x11", true, true},         {"wayland", true, true}, {"kmsdrm", false, true},
        {"offscreen", false, false}, {"dummy", false, false}, {"directfb", false, true},
    };
    for (const WaitCase& c : cases) {
        EXPECT_EQ(VideoDriver::waitsForEvents(c.driver), c.waits) << c.driver;
        EXPECT_EQ(VideoDriver::readsInput(c.driver), c.readsInput) << c.driver;
    }
}
}  // namespace
