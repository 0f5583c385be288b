#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <vector>

#include "console/BreakMark.h"
#include "console/Clock.h"
#include "console/host/sdl/SdlKeySource.h"
#include "console/host/sdl/WindowEvents.h"
#include "console/host/sdl/WindowPresentation.h"
#include "console/host/sdl/WindowSignals.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/FakeSignals.h"
#include "tests/support/FakeTimeOfDay.h"

namespace {
constexpr std::int64_t Ms = 1'000'000;
constexpr std::int64_t Second = 1'000'000'000;
constexpr std::int64_t FramesPerSecond = SdlKeySource::FramesPerSecond;
constexpr std::int64_t Never = std::numeric_limits<std::int64_t>::max();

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
    bool present() override {
        ++count;
        return changed;
    }
    std::int64_t nextBlinkNs() const override { return blinkNs; }
    void redraw() override { ++redraws; }

    bool changed = true;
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
        clock.setTime("00:00:00");
        signals.install({&breakMark, &Silence::hook, &silence});
        source.attach(clock);
        // While the source waits the clock reaches the wait's end unless a test says otherwise.
        window.onWait = [this](std::int64_t timeoutNs) {
            if (timeoutNs > 0) monotonic.advanceNs(timeoutNs);
        };
    }

    // Frame k of the schedule that began at the source's construction.
    std::int64_t frame(std::int64_t k) const { return origin + k * Second / FramesPerSecond; }

    FakeMonotonicClock monotonic;
    FakeTimeOfDay hostTime;
    Clock clock{monotonic, hostTime};
    CountingWindowPresentation presentation;
    ScriptedWindow window{presentation.count};
    FakeSignals hostSignals;
    WindowSignals signals{hostSignals};
    BreakMark breakMark;
    Silence silence;
    const std::int64_t origin = monotonic.nowNs();
    SdlKeySource source{window, presentation, signals, monotonic};
};

// A key that waits is answered at once: no presentation, no wait.
TEST_F(SdlKeySourceTest, WaitingKeyIsAnsweredAtOnce) {
    window.waiting = {keyDown(SDLK_RIGHT)};
    EXPECT_EQ(source.nextPair(), (KeyPair{0, 0x4D}));
    EXPECT_TRUE(window.waits.empty());
    EXPECT_EQ(presentation.count, 0);
}

// The characters of one text event are handed out one per call, with no wait between them.
TEST_F(SdlKeySourceTest, TypedCharactersComeOnePerCall) {
    window.waiting = {keyDown(SDLK_SPACE), textInput(" x")};
    EXPECT_EQ(source.nextPair(), (KeyPair{' ', 0x39}));
    EXPECT_EQ(source.nextPair(), (KeyPair{'x', 0x2D}));
    EXPECT_TRUE(window.waits.empty());
}

// With no key, the picture is presented before the wait, and after a change the wait ends at the
// next frame of the schedule.
TEST_F(SdlKeySourceTest, AfterAChangeWaitsForTheNextFrame) {
    monotonic.advanceMs(5);
    const std::int64_t calledAt = monotonic.nowNs();
    EXPECT_EQ(source.nextPair(), std::nullopt);
    ASSERT_EQ(window.waits.size(), 1u);
    EXPECT_EQ(window.waits[0].presentationsBefore, 1);
    EXPECT_EQ(window.waits[0].timeoutNs, frame(1) - calledAt);
}

// After a pass that changed nothing the wait ends at the clock's next text or at the cursor's
// next blink, whichever comes first, never at a frame.
TEST_F(SdlKeySourceTest, WithoutAChangeWaitsForTheClockOrTheBlink) {
    presentation.changed = false;
    monotonic.advanceMs(200);
    const std::int64_t calledAt = monotonic.nowNs();
    const std::int64_t nextText = clock.nextChangeNs();
    ASSERT_GT(nextText, frame(15));
    EXPECT_EQ(source.nextPair(), std::nullopt);
    ASSERT_EQ(window.waits.size(), 1u);
    EXPECT_EQ(window.waits[0].timeoutNs, nextText - calledAt);

    monotonic.setNs(calledAt);
    presentation.blinkNs = calledAt + 100 * Ms;
    EXPECT_EQ(source.nextPair(), std::nullopt);
    ASSERT_EQ(window.waits.size(), 2u);
    EXPECT_EQ(window.waits[1].timeoutNs, 100 * Ms);
}

// The frames fall on a fixed schedule from construction: neither keys nor the moment of a call
// shift it, and a call made on a frame waits for the one after.
TEST_F(SdlKeySourceTest, FrameScheduleIsFixed) {
    struct Row {
        std::int64_t calledAt;
        std::int64_t expectedEnd;
    };
    const std::vector<Row> rows = {
        {origin + 20 * Ms, frame(2)},
        {frame(2), frame(3)},
        {frame(3) + 1, frame(4)},
        {origin + 10 * Second + 7 * Ms, frame(10 * FramesPerSecond + 1)},
    };
    for (const Row& row : rows) {
        monotonic.setNs(row.calledAt);
        window.waiting = {keyDown(SDLK_UP)};
        ASSERT_TRUE(source.nextPair());
        window.waits.clear();
        EXPECT_EQ(source.nextPair(), std::nullopt);
        ASSERT_EQ(window.waits.size(), 1u);
        EXPECT_EQ(row.calledAt + window.waits[0].timeoutNs, row.expectedEnd)
            << row.calledAt - origin;
    }
}

// A key that arrives during the wait is left for the next call, which answers it at once: the call
// that waited had found nothing, and a drain must see that.
TEST_F(SdlKeySourceTest, KeyArrivingDuringTheWaitIsAnsweredNext) {
    window.onWait = [this](std::int64_t) {
        monotonic.advanceMs(4);
        window.waiting.push_back(keyDown(SDLK_F4));
    };
    EXPECT_EQ(source.nextPair(), std::nullopt);
    EXPECT_EQ(source.nextPair(), (KeyPair{0, 0x3E}));
    EXPECT_EQ(presentation.count, 1);
    EXPECT_EQ(window.waits.size(), 1u);
}

// The events' other meanings are carried out: the break key silences and marks through the
// signals' hooks, the close asks for the end, F11 toggles full screen, an exposure and a resize
// show the picture again, a key hides the pointer and a motion shows it.
TEST_F(SdlKeySourceTest, EventsAreCarriedOut) {
    window.waiting = {keyDown(SDLK_c, KMOD_LCTRL), keyDown(SDLK_F11),
                      windowEvent(SDL_WINDOWEVENT_EXPOSED),
                      windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED)};
    EXPECT_EQ(source.nextPair(), std::nullopt);
    EXPECT_EQ(silence.count, 1);
    EXPECT_TRUE(breakMark.take());
    EXPECT_EQ(window.fullScreenToggles, 1);
    EXPECT_EQ(presentation.redraws, 2);
    EXPECT_FALSE(window.pointerShown);
    EXPECT_FALSE(signals.terminationPending());

    window.waiting = {plainEvent(SDL_MOUSEMOTION), windowEvent(SDL_WINDOWEVENT_CLOSE)};
    EXPECT_EQ(source.nextPair(), std::nullopt);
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
    source.holdUntilKey();
    ASSERT_EQ(window.waits.size(), 4u);
    EXPECT_EQ(window.waits[0].timeoutNs, 228 * Ms);
    EXPECT_GE(presentation.count, 4);
    // Nothing the game should see is left behind.
    EXPECT_EQ(source.nextPair(), std::nullopt);
}

// The hold also ends when the window is closed or the program is asked to end, and waits forever
// (until an event) while no cursor blinks.
TEST_F(SdlKeySourceTest, HoldEndsAtACloseOrAnEndRequest) {
    window.onWait = [this](std::int64_t) { window.waiting.push_back(plainEvent(SDL_QUIT)); };
    source.holdUntilKey();
    ASSERT_EQ(window.waits.size(), 1u);
    EXPECT_LT(window.waits[0].timeoutNs, 0);

    FakeSignals otherHost;
    WindowSignals otherSignals(otherHost);
    SdlKeySource other(window, presentation, otherSignals, monotonic);
    otherHost.requestTermination();
    window.waits.clear();
    other.holdUntilKey();
    EXPECT_TRUE(window.waits.empty());
}
}  // namespace
