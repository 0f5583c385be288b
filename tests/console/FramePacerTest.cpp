#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "console/Clock.h"
#include "console/FramePacer.h"
#include "console/FrameSchedule.h"
#include "console/KeySource.h"
#include "console/TextScreen.h"
#include "tests/support/CountingPresentation.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/FakeTimeOfDay.h"

namespace {
constexpr std::int64_t Ms = 1'000'000;
constexpr std::int64_t Second = 1'000'000'000;
constexpr std::int64_t FramesPerSecond = FrameSchedule::FramesPerSecond;
constexpr KeyPair KeyA{'a', 0x1E};
constexpr KeyPair KeyUp{0, 0x48};

// One wait of the source: its deadline, and how many presentations had been made by then.
struct Wait {
    std::int64_t deadlineNs;
    int presentationsBefore;
};

// Keys as a host hands them over: those waiting now, what comes during a wait, a key held back
// until a deadline. Every wait is recorded.
class RecordingKeySource final : public KeySource {
  public:
    RecordingKeySource(ManualClock& clock, const int& presentations)
        : clock_(clock), presentations_(presentations) {}

    std::optional<KeyPair> takePair() override {
        if (waiting.empty()) return std::nullopt;
        const KeyPair pair = waiting.front();
        waiting.pop_front();
        return pair;
    }
    std::int64_t heldKeyDeadlineNs() const override { return heldUntilNs; }
    void waitUntil(std::int64_t deadlineNs) override {
        waits.push_back({deadlineNs, presentations_});
        onWait(deadlineNs);
    }

    std::deque<KeyPair> waiting;
    std::int64_t heldUntilNs = Never;
    std::vector<Wait> waits;
    // By default nothing comes, and the clock reaches the deadline.
    std::function<void(std::int64_t)> onWait = [this](std::int64_t deadlineNs) {
        if (deadlineNs != Never && deadlineNs > clock_.nowNs()) clock_.setNs(deadlineNs);
    };

  private:
    ManualClock& clock_;
    const int& presentations_;
};

class FramePacerTest : public ::testing::Test {
  protected:
    FramePacerTest() {
        clock.setTime("00:00:00");
        // Every pass changes something unless a test says otherwise.
        presentation.changed = true;
    }

    // Frame k of the schedule that began at the pacer's construction.
    std::int64_t frame(std::int64_t k) const { return origin + k * Second / FramesPerSecond; }

    FakeMonotonicClock monotonic;
    FakeTimeOfDay hostTime;
    Clock clock{monotonic, hostTime};
    TextScreen screen;
    CountingPresentation presentation;
    RecordingKeySource keys{monotonic, presentation.count};
    const std::int64_t origin = monotonic.nowNs();
    FramePacer pacer{keys, presentation, screen, clock, monotonic};
};

// A key that waits is answered at once: no presentation, no wait.
TEST_F(FramePacerTest, WaitingKeyIsAnsweredAtOnce) {
    keys.waiting = {KeyA, KeyUp};
    EXPECT_EQ(pacer.nextPair(), KeyA);
    EXPECT_EQ(pacer.nextPair(), KeyUp);
    EXPECT_TRUE(keys.waits.empty());
    EXPECT_EQ(presentation.count, 0);
}

// With no key the screen's grid and cursor are presented before the one wait, and after a change
// the wait ends at the next frame of the schedule.
TEST_F(FramePacerTest, AfterAChangeWaitsForTheNextFrame) {
    screen.locate(2, 3, 1);
    screen.print("herd", false);
    monotonic.advanceMs(5);
    EXPECT_EQ(pacer.nextPair(), std::nullopt);
    ASSERT_EQ(keys.waits.size(), 1u);
    EXPECT_EQ(keys.waits[0].presentationsBefore, 1);
    EXPECT_EQ(keys.waits[0].deadlineNs, frame(1));
    EXPECT_EQ(presentation.grid, screen.grid());
    EXPECT_EQ(presentation.cursor, screen.cursor());
    EXPECT_EQ(presentation.nextChangeQuestions, 0);
}

// After a pass that changed nothing the wait ends at the clock's next text or at the picture's
// own next change (the cursor's blink), whichever comes first, never at a frame.
TEST_F(FramePacerTest, WithoutAChangeWaitsForTheClockOrThePicture) {
    presentation.changed = false;
    monotonic.advanceMs(200);
    const std::int64_t calledAt = monotonic.nowNs();
    const std::int64_t nextText = clock.nextChangeNs();
    ASSERT_GT(nextText, frame(15));
    struct Row {
        std::int64_t pictureChangeNs;
        std::int64_t expectedDeadline;
    };
    const std::vector<Row> rows = {
        {Never, nextText},
        {calledAt + 100 * Ms, calledAt + 100 * Ms},
        {nextText + 1, nextText},
    };
    for (const Row& row : rows) {
        monotonic.setNs(calledAt);
        presentation.nextChange = row.pictureChangeNs;
        keys.waits.clear();
        EXPECT_EQ(pacer.nextPair(), std::nullopt);
        ASSERT_EQ(keys.waits.size(), 1u);
        EXPECT_EQ(keys.waits[0].presentationsBefore, presentation.count);
        EXPECT_EQ(keys.waits[0].deadlineNs, row.expectedDeadline) << row.pictureChangeNs;
    }
}

// The frames fall on a fixed schedule from construction: neither keys nor the moment of a call
// shift it, and a call made on a frame waits for the one after.
TEST_F(FramePacerTest, FrameScheduleIsFixed) {
    struct Row {
        std::int64_t calledAt;
        std::int64_t expectedDeadline;
    };
    const std::vector<Row> rows = {
        {origin + 20 * Ms, frame(2)},
        {frame(2), frame(3)},
        {frame(3) + 1, frame(4)},
        {origin + 10 * Second + 7 * Ms, frame(10 * FramesPerSecond + 1)},
    };
    for (const Row& row : rows) {
        monotonic.setNs(row.calledAt);
        keys.waiting = {KeyA};
        ASSERT_TRUE(pacer.nextPair());  // a key answered at this instant restarts nothing
        keys.waits.clear();
        EXPECT_EQ(pacer.nextPair(), std::nullopt);
        ASSERT_EQ(keys.waits.size(), 1u);
        EXPECT_EQ(keys.waits[0].deadlineNs, row.expectedDeadline) << row.calledAt - origin;
    }
}

// A key the source holds back (a lone Escape) bounds the wait whether the pass changed anything
// or not; a later hold bounds nothing.
TEST_F(FramePacerTest, HeldKeyBoundsTheWait) {
    monotonic.advanceMs(30);
    const std::int64_t calledAt = monotonic.nowNs();
    struct Row {
        bool changed;
        std::int64_t heldUntil;
        std::int64_t expectedDeadline;
    };
    const std::vector<Row> rows = {
        {true, calledAt + 5 * Ms, calledAt + 5 * Ms},
        {true, frame(3) + 1, frame(3)},
        {false, calledAt + 5 * Ms, calledAt + 5 * Ms},
        {false, Never, clock.nextChangeNs()},
    };
    for (const Row& row : rows) {
        monotonic.setNs(calledAt);
        presentation.changed = row.changed;
        keys.heldUntilNs = row.heldUntil;
        keys.waits.clear();
        EXPECT_EQ(pacer.nextPair(), std::nullopt);
        ASSERT_EQ(keys.waits.size(), 1u);
        EXPECT_EQ(keys.waits[0].deadlineNs, row.expectedDeadline)
            << row.changed << " " << row.heldUntil;
    }
}

// A key that arrives during the wait is left for the next call, which answers it at once: the call
// that waited had found nothing, and a drain must see that.
TEST_F(FramePacerTest, KeyArrivingDuringTheWaitIsAnsweredNext) {
    keys.onWait = [this](std::int64_t) {
        monotonic.advanceMs(4);
        keys.waiting.push_back(KeyUp);
    };
    EXPECT_EQ(pacer.nextPair(), std::nullopt);
    EXPECT_EQ(pacer.nextPair(), KeyUp);
    EXPECT_EQ(presentation.count, 1);
    EXPECT_EQ(keys.waits.size(), 1u);
}
}  // namespace
