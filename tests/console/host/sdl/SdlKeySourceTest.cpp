#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <vector>

#include "console/BreakMark.h"
#include "console/host/sdl/SdlKeySource.h"
#include "console/host/sdl/WindowEvents.h"
#include "console/host/sdl/WindowPresentation.h"
#include "console/host/sdl/WindowSignals.h"
#include "console/keys/PadRepeat.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/FakeSignals.h"

namespace {
constexpr std::int64_t Ms = 1'000'000;

SDL_Event keyDown(SDL_Keycode code, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = code;
    event.key.keysym.mod = mod;
    return event;
}
SDL_Event textInput(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    return event;
}
SDL_Event plainEvent(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
}
SDL_Event windowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

// The window's events as a test scripts them: those waiting now, and what comes during a wait.
// Every wait is recorded with its timeout and the presentations made before it.
class ScriptedWindow final : public WindowEvents {
  public:
    struct Wait {
        std::int64_t timeoutNs;
        int presentationsBefore;
    };

    explicit ScriptedWindow(const int& presentations) : presentations_(presentations) {}

    bool pollEvent(SDL_Event& event) override {
        if (waiting.empty()) return false;
        event = waiting.front();
        waiting.pop_front();
        return true;
    }
    bool waitEvent(SDL_Event& event, std::int64_t timeoutNs) override {
        waits.push_back({timeoutNs, presentations_});
        onWait(timeoutNs);
        return pollEvent(event);
    }
    void toggleFullScreen() override { ++fullScreenToggles; }
    void showPointer(bool shown) override { pointerShown = shown; }

    std::deque<SDL_Event> waiting;
    std::vector<Wait> waits;
    // By default nothing comes during a wait.
    std::function<void(std::int64_t)> onWait = [](std::int64_t) {};
    int fullScreenToggles = 0;
    bool pointerShown = true;

  private:
    const int& presentations_;
};

class CountingWindowPresentation final : public WindowPresentation {
  public:
    bool present(const ScreenGrid&, const Cursor&) override {
        ++count;
        return false;
    }
    std::int64_t nextChangeNs() override { return blinkNs; }
    void redraw() override { ++redraws; }

    std::int64_t blinkNs = Never;
    int count = 0;
    int redraws = 0;
};

struct Silence {
    int count = 0;
    static void hook(void* context) noexcept { ++static_cast<Silence*>(context)->count; }
};

class SdlKeySourceTest : public ::testing::Test {
  protected:
    SdlKeySourceTest() {
        signals.install({&breakMark, &Silence::hook, &silence});
        // While the source waits the clock reaches the wait's end unless a test says otherwise.
        window.onWait = [this](std::int64_t timeoutNs) {
            if (timeoutNs > 0 && timeoutNs != Never) monotonic.advanceNs(timeoutNs);
        };
    }

    FakeMonotonicClock monotonic;
    CountingWindowPresentation presentation;
    ScriptedWindow window{presentation.count};
    FakeSignals hostSignals;
    WindowSignals signals{hostSignals};
    BreakMark breakMark;
    Silence silence;
    SdlKeySource source{window, presentation, signals, monotonic};
};

// A key that waits is handed over at once: no presentation, no wait.
TEST_F(SdlKeySourceTest, WaitingKeyIsHandedOverAtOnce) {
    window.waiting = {keyDown(SDLK_RIGHT)};
    EXPECT_EQ(source.takePair(), (KeyPair{0, 0x4D}));
    EXPECT_EQ(source.takePair(), std::nullopt);
    EXPECT_TRUE(window.waits.empty());
    EXPECT_EQ(presentation.count, 0);
}

// The characters of one text event are handed out one per call, with no wait between them.
TEST_F(SdlKeySourceTest, TypedCharactersComeOnePerCall) {
    window.waiting = {keyDown(SDLK_SPACE), textInput(" x")};
    EXPECT_EQ(source.takePair(), (KeyPair{' ', 0x39}));
    EXPECT_EQ(source.takePair(), (KeyPair{'x', 0x2D}));
    EXPECT_TRUE(window.waits.empty());
}

// The wait is SDL's event wait for the time left to the deadline: none for a deadline already
// past, no limit for Never.
TEST_F(SdlKeySourceTest, WaitLastsUntilTheDeadline) {
    struct Row {
        std::int64_t deadlineFromNow;
        std::int64_t expectedTimeout;
    };
    const std::vector<Row> rows = {{14 * Ms, 14 * Ms}, {0, 0}, {-3 * Ms, 0}};
    for (const Row& row : rows) {
        window.waits.clear();
        source.waitUntil(monotonic.nowNs() + row.deadlineFromNow);
        ASSERT_EQ(window.waits.size(), 1u);
        EXPECT_EQ(window.waits[0].timeoutNs, row.expectedTimeout) << row.deadlineFromNow;
    }
    window.waits.clear();
    source.waitUntil(Never);
    ASSERT_EQ(window.waits.size(), 1u);
    EXPECT_EQ(window.waits[0].timeoutNs, Never);
    EXPECT_EQ(presentation.count, 0);
}

// A key that arrives during the wait is kept for the next call, which hands it over at once.
TEST_F(SdlKeySourceTest, KeyArrivingDuringTheWaitIsHandedOverNext) {
    window.onWait = [this](std::int64_t) {
        monotonic.advanceMs(4);
        window.waiting.push_back(keyDown(SDLK_F4));
    };
    source.waitUntil(monotonic.nowNs() + 10 * Ms);
    EXPECT_EQ(source.takePair(), (KeyPair{0, 0x3E}));
    EXPECT_EQ(window.waits.size(), 1u);
}

// The events' other meanings are carried out: the break key silences and marks through the
// signals' hooks, the close asks for the end, F11 toggles full screen, an exposure and a resize
// show the picture again, a key hides the pointer and a motion shows it.
TEST_F(SdlKeySourceTest, EventsAreCarriedOut) {
    window.waiting = {keyDown(SDLK_c, KMOD_LCTRL), keyDown(SDLK_F11),
                      windowEvent(SDL_WINDOWEVENT_EXPOSED),
                      windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED)};
    EXPECT_EQ(source.takePair(), std::nullopt);
    EXPECT_EQ(silence.count, 1);
    EXPECT_TRUE(breakMark.take());
    EXPECT_EQ(window.fullScreenToggles, 1);
    EXPECT_EQ(presentation.redraws, 2);
    EXPECT_FALSE(window.pointerShown);
    EXPECT_FALSE(signals.terminationPending());

    window.waiting = {plainEvent(SDL_MOUSEMOTION)};
    EXPECT_EQ(source.takePair(), std::nullopt);
    EXPECT_TRUE(window.pointerShown);
    // An event that ends a wait is carried out too.
    window.onWait = [this](std::int64_t) {
        window.waiting.push_back(windowEvent(SDL_WINDOWEVENT_CLOSE));
    };
    source.waitUntil(Never);
    EXPECT_TRUE(window.pointerShown);
    EXPECT_TRUE(signals.terminationPending());
}

// A report is held until a key is pressed after the hold began: keys already waiting, and events
// that are no key press, do not end it; each wait lasts until the cursor's next blink.
TEST_F(SdlKeySourceTest, HoldEndsAtAFreshKey) {
    presentation.blinkNs = monotonic.nowNs() + 228 * Ms;
    window.waiting = {keyDown(SDLK_a), textInput("a")};
    int waits = 0;
    window.onWait = [&](std::int64_t) {
        ++waits;
        if (waits == 1) window.waiting.push_back(windowEvent(SDL_WINDOWEVENT_EXPOSED));
        if (waits == 2) window.waiting.push_back(plainEvent(SDL_USEREVENT));
        if (waits == 3) window.waiting.push_back(keyDown(SDLK_LSHIFT, KMOD_LSHIFT));
        if (waits == 4) window.waiting.push_back(keyDown(SDLK_SPACE));
    };
    source.holdUntilKey(ScreenGrid{}, Cursor{});
    ASSERT_EQ(window.waits.size(), 4u);
    EXPECT_EQ(window.waits[0].timeoutNs, 228 * Ms);
    EXPECT_GE(presentation.count, 4);
    // Nothing the game should see is left behind.
    EXPECT_EQ(source.takePair(), std::nullopt);
}

// The hold also ends when the window is closed or the program is asked to end, and waits forever
// (until an event) while no cursor blinks.
TEST_F(SdlKeySourceTest, HoldEndsAtACloseOrAnEndRequest) {
    window.onWait = [this](std::int64_t) { window.waiting.push_back(plainEvent(SDL_QUIT)); };
    source.holdUntilKey(ScreenGrid{}, Cursor{});
    ASSERT_EQ(window.waits.size(), 1u);
    EXPECT_EQ(window.waits[0].timeoutNs, Never);

    FakeSignals otherHost;
    WindowSignals otherSignals(otherHost);
    SdlKeySource other(window, presentation, otherSignals, monotonic);
    otherHost.requestTermination();
    window.waits.clear();
    other.holdUntilKey(ScreenGrid{}, Cursor{});
    EXPECT_TRUE(window.waits.empty());
}
}  // namespace

namespace {
SDL_Event padButton(Uint32 type, SDL_GameControllerButton button) {
    SDL_Event event{};
    event.type = type;
    event.cbutton.button = static_cast<Uint8>(button);
    return event;
}
SDL_Event padAxis(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.axis = static_cast<Uint8>(axis);
    event.caxis.value = value;
    return event;
}
constexpr KeyPair PadUp{0x00, 0x48};
constexpr KeyPair PadRight{0x00, 0x4D};
}  // namespace

// A gamepad's buttons are the keyboard's pairs (A Space, Start F4, Back F1) and B the break; the
// other buttons are nothing.
TEST_F(SdlKeySourceTest, GamepadButtonsAreTheirKeys) {
    window.waiting = {padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A),
                      padButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A),
                      padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_X),
                      padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START),
                      padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_BACK),
                      padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B)};
    EXPECT_EQ(source.takePair(), (KeyPair{0x20, 0x39}));
    EXPECT_EQ(source.takePair(), (KeyPair{0x00, 0x3E}));
    EXPECT_EQ(source.takePair(), (KeyPair{0x00, 0x3B}));
    EXPECT_FALSE(breakMark.take());
    EXPECT_EQ(source.takePair(), std::nullopt);
    EXPECT_TRUE(breakMark.take());
    EXPECT_EQ(silence.count, 1);
    EXPECT_EQ(source.heldKeyDeadlineNs(), Never);
}

// A d-pad direction held repeats as a key does: the source's held-key deadline is the next
// repeat, a pair comes when it has passed, and letting go ends it; the stick does the same past
// its dead zone.
TEST_F(SdlKeySourceTest, HeldGamepadDirectionRepeatsAtItsDeadline) {
    window.waiting = {padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)};
    EXPECT_EQ(source.takePair(), PadRight);
    const std::int64_t pressed = monotonic.nowNs();
    EXPECT_EQ(source.heldKeyDeadlineNs(), pressed + PadRepeat::DelayNs);
    monotonic.advanceNs(PadRepeat::DelayNs - 1);
    EXPECT_EQ(source.takePair(), std::nullopt);
    monotonic.advanceNs(1);
    EXPECT_EQ(source.takePair(), PadRight);
    EXPECT_EQ(source.heldKeyDeadlineNs(), pressed + PadRepeat::DelayNs + PadRepeat::PeriodNs);
    window.waiting = {padButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)};
    EXPECT_EQ(source.takePair(), std::nullopt);
    EXPECT_EQ(source.heldKeyDeadlineNs(), Never);

    window.waiting = {padAxis(SDL_CONTROLLER_AXIS_LEFTX, 2000),
                      padAxis(SDL_CONTROLLER_AXIS_LEFTY, -30000)};
    EXPECT_EQ(source.takePair(), PadUp);
    EXPECT_EQ(source.heldKeyDeadlineNs(), monotonic.nowNs() + PadRepeat::DelayNs);
    window.waiting = {padAxis(SDL_CONTROLLER_AXIS_LEFTY, -100)};
    EXPECT_EQ(source.takePair(), std::nullopt);
    EXPECT_EQ(source.heldKeyDeadlineNs(), Never);
}
