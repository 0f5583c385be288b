#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "console/Clock.h"
#include "console/Presentation.h"
#include "console/terminal/KeyDecoder.h"
#include "console/terminal/TerminalKeySource.h"
#include "tests/support/CountingPresentation.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/FakeTerminal.h"
#include "tests/support/FakeTimeOfDay.h"

namespace {
constexpr std::int64_t Ms = 1'000'000;
constexpr std::int64_t Second = 1'000'000'000;
constexpr std::int64_t FramesPerSecond = TerminalKeySource::FramesPerSecond;

// One readInput as the source made it: its deadline, the time it was made, and how many
// presentations had been made by then.
struct Read {
    std::int64_t deadlineNs;
    std::int64_t atNs;
    int presentationsBefore;
};

class TerminalKeySourceTest : public ::testing::Test {
  protected:
    TerminalKeySourceTest() {
        // Every pass changes something unless a test says otherwise.
        presentation.changed = true;
        clock.setTime("00:00:00");
        terminal.setReadHook([this](std::int64_t deadline) {
            reads.push_back({deadline, monotonic.nowNs(), presentation.count});
            if (deadline > monotonic.nowNs()) onWait(deadline);
        });
    }

    // What happens while the source waits: by default nothing comes, and the clock reaches the
    // deadline.
    std::function<void(std::int64_t)> onWait = [this](std::int64_t deadline) {
        monotonic.setNs(deadline);
    };

    // Frame k of the schedule that began at the source's construction.
    std::int64_t frame(std::int64_t k) const { return origin + k * Second / FramesPerSecond; }

    FakeMonotonicClock monotonic;
    FakeTerminal terminal;
    CountingPresentation presentation;
    FakeTimeOfDay hostTime;
    Clock clock{monotonic, hostTime};
    const std::int64_t origin = monotonic.nowNs();
    TerminalKeySource source{terminal, presentation, clock, monotonic};
    std::vector<Read> reads;
};

// A key the terminal already has is answered at once: no presentation, no wait.
TEST_F(TerminalKeySourceTest, WaitingKeyIsAnsweredAtOnce) {
    terminal.queueInput("a");
    monotonic.advanceMs(3);
    EXPECT_EQ(source.nextPair(), (KeyPair{'a', 0x1E}));
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].deadlineNs, monotonic.nowNs());
    EXPECT_EQ(presentation.count, 0);
}

// Keys that came in one read are handed out one per call without reading or presenting again.
TEST_F(TerminalKeySourceTest, KeysOfOneReadNeedNoFurtherRead) {
    terminal.queueInput("\x1b[Ab");
    EXPECT_EQ(source.nextPair(), (KeyPair{0, 0x48}));
    EXPECT_EQ(source.nextPair(), (KeyPair{'b', 0x30}));
    EXPECT_EQ(reads.size(), 1u);
    EXPECT_EQ(presentation.count, 0);
}

// With no key, the grid is presented before the wait, and after a change the wait ends at the
// next frame of the schedule.
TEST_F(TerminalKeySourceTest, AfterAChangeWaitsForTheNextFrame) {
    monotonic.advanceMs(5);
    const std::int64_t calledAt = monotonic.nowNs();
    EXPECT_EQ(source.nextPair(), std::nullopt);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].deadlineNs, calledAt);
    EXPECT_EQ(reads[0].presentationsBefore, 0);
    EXPECT_EQ(reads[1].presentationsBefore, 1);
    EXPECT_EQ(reads[1].deadlineNs, frame(1));
}

// After a pass that changed nothing the wait ends at the clock's next text, not at a frame.
TEST_F(TerminalKeySourceTest, WithoutAChangeWaitsForTheClocksNextText) {
    presentation.changed = false;
    monotonic.advanceMs(200);
    const std::int64_t nextText = clock.nextChangeNs();
    ASSERT_GT(nextText, frame(15));
    EXPECT_EQ(source.nextPair(), std::nullopt);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[1].presentationsBefore, 1);
    EXPECT_EQ(reads[1].deadlineNs, nextText);
}

// The frames fall on a fixed schedule from construction: neither keys nor the moment of a call
// shift it, and a call made on a frame waits for the one after.
TEST_F(TerminalKeySourceTest, FrameScheduleIsFixed) {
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
        terminal.queueInput("k");
        ASSERT_TRUE(source.nextPair());  // a key answered at this instant restarts nothing
        reads.clear();
        EXPECT_EQ(source.nextPair(), std::nullopt);
        ASSERT_EQ(reads.size(), 2u);
        EXPECT_EQ(reads[1].deadlineNs, row.expectedDeadline) << row.calledAt - origin;
    }
}

// A key that arrives during the wait is left for the next call, which answers it at once: the call
// that waited had found nothing, and a drain must see that.
TEST_F(TerminalKeySourceTest, KeyArrivingDuringTheWaitIsAnsweredNext) {
    onWait = [this](std::int64_t) {
        monotonic.advanceMs(4);
        terminal.queueInput("\x1bOP");
    };
    EXPECT_EQ(source.nextPair(), std::nullopt);
    EXPECT_EQ(source.nextPair(), (KeyPair{0, 0x3B}));
    EXPECT_EQ(presentation.count, 1);
}

// A lone Escape shortens the wait to its own delay, and at the end of that wait it is Escape.
TEST_F(TerminalKeySourceTest, LoneEscapeBoundsTheWait) {
    presentation.changed = false;
    terminal.queueInput("\x1b");
    const std::int64_t escapeAt = monotonic.nowNs();
    EXPECT_EQ(source.nextPair(), std::nullopt);
    EXPECT_EQ(source.nextPair(), (KeyPair{27, 0x01}));
    ASSERT_GE(reads.size(), 2u);
    EXPECT_EQ(reads[1].deadlineNs, escapeAt + KeyDecoder::EscapeDelayNs);
}

// The rest of a sequence that arrives in the wait completes it; no Escape comes first.
TEST_F(TerminalKeySourceTest, SequenceCompletedDuringTheWait) {
    terminal.queueInput("\x1b[");
    onWait = [this](std::int64_t) {
        monotonic.advanceMs(1);
        terminal.queueInput("21~");
    };
    EXPECT_EQ(source.nextPair(), std::nullopt);
    EXPECT_EQ(source.nextPair(), (KeyPair{0, 0x44}));
}
}  // namespace
