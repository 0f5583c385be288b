#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "console/BreakMark.h"
#include "console/host/HostMonotonicClock.h"
#include "console/host/sdl/SdlKeySource.h"
#include "console/host/sdl/SdlWindow.h"
#include "console/host/sdl/WindowPresentation.h"
#include "console/host/sdl/WindowSignals.h"
#include "console/keys/PadRepeat.h"
#include "tests/e2e/XServer.h"
#include "tests/support/FakeSignals.h"
#include "tests/support/IgnoredLeaks.h"

// A gamepad plugged into the running window, as SDL's virtual joystick with the game
// controller's layout: SDL's own game-controller events reach the window's key source, which
// turns them into the keys a round is played with. Each test runs on the offscreen driver, where
// the window waits itself, and on x11 (an Xvfb of the test's own), where SDL's wait sleeps.
namespace {
constexpr std::int64_t Ms = 1'000'000;
// Generous: only a gamepad that never arrives would take this long.
constexpr std::int64_t ArrivalBoundNs = 30'000 * Ms;
constexpr KeyPair Space{0x20, 0x39};
constexpr KeyPair Right{0x00, 0x4D};
constexpr KeyPair Up{0x00, 0x48};
constexpr KeyPair F4{0x00, 0x3E};
constexpr KeyPair F1{0x00, 0x3B};
// A settled wait this long with the pad connected...
constexpr std::int64_t SettledNs = 500 * Ms;
// ...wakes the window's thread fewer times than this: looking every millisecond would be about
// 500, looking at the pad every 10 ms about 50; the bound leaves room for a loaded machine.
constexpr long SettledSwitchBound = 150;

long voluntarySwitches() {
    std::ifstream in("/proc/thread-self/status");
    const std::string field = "voluntary_ctxt_switches:";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
    }
    return -1;
}

// Sets an environment variable for a test's life, the previous value back afterwards.
class EnvironmentValue {
  public:
    EnvironmentValue(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~EnvironmentValue() {
        if (previous_) {
            setenv(name_, previous_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

  private:
    const char* name_;
    std::optional<std::string> previous_;
};

// SDL's virtual joysticks, from the library the window loaded.
struct VirtualPads {
    decltype(&::SDL_JoystickAttachVirtualEx) attach = nullptr;
    decltype(&::SDL_JoystickDetachVirtual) detach = nullptr;
    decltype(&::SDL_JoystickOpen) open = nullptr;
    decltype(&::SDL_JoystickClose) close = nullptr;
    decltype(&::SDL_JoystickSetVirtualButton) setButton = nullptr;
    decltype(&::SDL_JoystickSetVirtualAxis) setAxis = nullptr;
    decltype(&::SDL_JoystickInstanceID) instanceId = nullptr;
    decltype(&::SDL_GameControllerFromInstanceID) controller = nullptr;

    bool load() {
        void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
        if (handle == nullptr) return false;
        attach = reinterpret_cast<decltype(attach)>(dlsym(handle, "SDL_JoystickAttachVirtualEx"));
        detach = reinterpret_cast<decltype(detach)>(dlsym(handle, "SDL_JoystickDetachVirtual"));
        open = reinterpret_cast<decltype(open)>(dlsym(handle, "SDL_JoystickOpen"));
        close = reinterpret_cast<decltype(close)>(dlsym(handle, "SDL_JoystickClose"));
        setButton =
            reinterpret_cast<decltype(setButton)>(dlsym(handle, "SDL_JoystickSetVirtualButton"));
        setAxis = reinterpret_cast<decltype(setAxis)>(dlsym(handle, "SDL_JoystickSetVirtualAxis"));
        instanceId =
            reinterpret_cast<decltype(instanceId)>(dlsym(handle, "SDL_JoystickInstanceID"));
        controller = reinterpret_cast<decltype(controller)>(
            dlsym(handle, "SDL_GameControllerFromInstanceID"));
        dlclose(handle);
        return attach && detach && open && close && setButton && setAxis && instanceId &&
               controller;
    }
};

class NoPresentation final : public WindowPresentation {
  public:
    bool present(const ScreenGrid&, const Cursor&) override { return false; }
    std::int64_t nextChangeNs() override { return Never; }
    void redraw() override {}
};

class SdlGamepadTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        const std::string driver = GetParam();
        if (driver == "x11") {
            if (!XServer::available({})) GTEST_SKIP() << "needs Xvfb";
            server = std::make_unique<XServer>(1024, 768);
            display = std::make_unique<EnvironmentValue>("DISPLAY", server->display());
        }
        setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
        // The offscreen window never has the keyboard's focus, and SDL holds a gamepad's events
        // back from a window without it.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        SdlWindow::Options options;
        options.title = "Elephant";
        options.pictureWidth = 720;
        options.pictureHeight = 400;
        std::string failure;
        window = SdlWindow::open(options, failure);
        if (window == nullptr) GTEST_SKIP() << "no " << driver << " window: " << failure;
        ASSERT_TRUE(pads.load());
        signals.install({&breakMark, &silence, &silenceCount});
        keys = std::make_unique<SdlKeySource>(*window, presentation, signals, monotonic);
        // Plugged in while the window runs.
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "virtual pad";
        device = pads.attach(&desc);
        ASSERT_GE(device, 0);
        joystick = pads.open(device);
        ASSERT_NE(joystick, nullptr);
        // The window opens it as its events come in, before any of its buttons is pressed.
        const std::int64_t end = monotonic.nowNs() + ArrivalBoundNs;
        while (pads.controller(pads.instanceId(joystick)) == nullptr && monotonic.nowNs() < end) {
            EXPECT_EQ(keys->takePair(), std::nullopt);
            keys->waitUntil(monotonic.nowNs() + Ms);
        }
        ASSERT_NE(pads.controller(pads.instanceId(joystick)), nullptr);
    }
    void TearDown() override {
        if (joystick != nullptr) pads.close(joystick);
        if (device >= 0) pads.detach(device);
        keys.reset();
        if (window != nullptr) window->close();
    }

    // The next pair the source hands over, waiting for it in short steps up to the bound.
    std::optional<KeyPair> nextPair() {
        const std::int64_t end = monotonic.nowNs() + ArrivalBoundNs;
        while (monotonic.nowNs() < end) {
            if (std::optional<KeyPair> pair = keys->takePair()) return pair;
            keys->waitUntil(std::min(monotonic.nowNs() + Ms, keys->heldKeyDeadlineNs()));
        }
        return std::nullopt;
    }
    // Presses and lets go of a button, the pair it gave.
    std::optional<KeyPair> tap(SDL_GameControllerButton button) {
        pads.setButton(joystick, button, SDL_PRESSED);
        std::optional<KeyPair> pair = nextPair();
        pads.setButton(joystick, button, SDL_RELEASED);
        return pair;
    }

    static void silence(void* context) noexcept { ++*static_cast<int*>(context); }

    IgnoredLeaks sdlVideoLeaks;
    // Outlive the window: it closes before its display goes.
    std::unique_ptr<XServer> server;
    std::unique_ptr<EnvironmentValue> display;
    HostMonotonicClock monotonic;
    NoPresentation presentation;
    FakeSignals hostSignals;
    WindowSignals signals{hostSignals};
    BreakMark breakMark;
    int silenceCount = 0;
    VirtualPads pads;
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<SdlKeySource> keys;
    int device = -1;
    SDL_Joystick* joystick = nullptr;
};

// The keys of a round from a gamepad plugged in after the window opened: A starts it (Space),
// the d-pad held moves and repeats after the keyboard's delay, the stick past its dead zone
// moves, Start and Back are F4 and F1, and B is the break that silences the music.
TEST_P(SdlGamepadTest, VirtualGamepadPlaysARound) {
    EXPECT_EQ(tap(SDL_CONTROLLER_BUTTON_A), Space);

    pads.setButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_PRESSED);
    EXPECT_EQ(nextPair(), Right);
    const std::int64_t pressed = monotonic.nowNs();
    EXPECT_EQ(nextPair(), Right);
    EXPECT_GE(monotonic.nowNs() - pressed, PadRepeat::DelayNs - 50 * Ms);
    pads.setButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_RELEASED);
    // Let go: no repeat is due any more once the release came in.
    while (keys->heldKeyDeadlineNs() != Never) {
        std::optional<KeyPair> late = keys->takePair();
        if (late) {
            EXPECT_EQ(*late, Right);
        }
        keys->waitUntil(monotonic.nowNs() + Ms);
    }

    pads.setAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -30000);
    EXPECT_EQ(nextPair(), Up);
    pads.setAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, 0);

    EXPECT_EQ(tap(SDL_CONTROLLER_BUTTON_START), F4);
    EXPECT_EQ(tap(SDL_CONTROLLER_BUTTON_BACK), F1);

    pads.setButton(joystick, SDL_CONTROLLER_BUTTON_B, SDL_PRESSED);
    const std::int64_t end = monotonic.nowNs() + ArrivalBoundNs;
    while (!breakMark.take() && monotonic.nowNs() < end) {
        EXPECT_EQ(keys->takePair(), std::nullopt);
        keys->waitUntil(monotonic.nowNs() + Ms);
    }
    EXPECT_EQ(silenceCount, 1);
}

// With a pad connected and nothing happening, the window's wait sleeps: its thread is not woken
// every millisecond (SDL's own look at connected pads), only at the modest pace at which the
// window looks at a pad it cannot watch (the virtual one has no device file).
TEST_P(SdlGamepadTest, SettledWindowWithPadSleeps) {
    SDL_Event event;
    while (window->pollEvent(event)) {
    }
    const long before = voluntarySwitches();
    const std::int64_t end = monotonic.nowNs() + SettledNs;
    for (std::int64_t now = monotonic.nowNs(); now < end; now = monotonic.nowNs()) {
        window->waitEvent(event, end - now);
    }
    const long woken = voluntarySwitches() - before;
    RecordProperty("voluntarySwitches", std::to_string(woken));
    EXPECT_LT(woken, SettledSwitchBound);
    // Still read: the pad's button after the settled wait comes through.
    EXPECT_EQ(tap(SDL_CONTROLLER_BUTTON_A), Space);
}

INSTANTIATE_TEST_SUITE_P(SdlVideo, SdlGamepadTest, ::testing::Values("offscreen", "x11"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });
}  // namespace
