#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "console/terminal/KeyDecoder.h"
#include "console/terminal/TerminalKeySource.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/FakeTerminal.h"

namespace {
constexpr std::int64_t Ms = 1'000'000;

// One readInput as the source made it: its deadline and the time it was made.
struct Read {
    std::int64_t deadlineNs;
    std::int64_t atNs;
};

class TerminalKeySourceTest : public ::testing::Test {
  protected:
    TerminalKeySourceTest() {
        terminal.setReadHook([this](std::int64_t deadline) {
            reads.push_back({deadline, monotonic.nowNs()});
            if (deadline > monotonic.nowNs()) onWait(deadline);
        });
    }

    // What happens while the source waits: by default nothing comes, and the clock reaches the
    // deadline.
    std::function<void(std::int64_t)> onWait = [this](std::int64_t deadline) {
        monotonic.setNs(deadline);
    };

    FakeMonotonicClock monotonic;
    FakeTerminal terminal;
    TerminalKeySource source{terminal, monotonic};
    std::vector<Read> reads;
};

// A key the terminal already has is handed over at once, read with a deadline of now: no wait.
TEST_F(TerminalKeySourceTest, WaitingKeyIsHandedOverAtOnce) {
    terminal.queueInput("a");
    monotonic.advanceMs(3);
    EXPECT_EQ(source.takePair(), (KeyPair{'a', 0x1E}));
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].deadlineNs, monotonic.nowNs());
    EXPECT_EQ(source.takePair(), std::nullopt);
    EXPECT_EQ(reads.back().deadlineNs, monotonic.nowNs());
}

// Keys that came in one read are handed out one per call without reading again.
TEST_F(TerminalKeySourceTest, KeysOfOneReadNeedNoFurtherRead) {
    terminal.queueInput("\x1b[Ab");
    EXPECT_EQ(source.takePair(), (KeyPair{0, 0x48}));
    EXPECT_EQ(source.takePair(), (KeyPair{'b', 0x30}));
    EXPECT_EQ(reads.size(), 1u);
}

// The wait is the terminal's read up to the deadline it is given, Never as it is; what arrives
// in it is kept for the next call.
TEST_F(TerminalKeySourceTest, WaitReadsUntilTheDeadlineAndKeepsTheKey) {
    const std::int64_t deadline = monotonic.nowNs() + 14 * Ms;
    source.waitUntil(deadline);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].deadlineNs, deadline);

    onWait = [this](std::int64_t) {
        monotonic.advanceMs(4);
        terminal.queueInput("\x1bOP");
    };
    source.waitUntil(Never);
    EXPECT_EQ(reads.back().deadlineNs, Never);
    EXPECT_EQ(source.takePair(), (KeyPair{0, 0x3B}));
}

// A lone Escape is held until its delay has passed from its arrival, and is Escape after it.
TEST_F(TerminalKeySourceTest, LoneEscapeIsHeldUntilItsDelay) {
    EXPECT_EQ(source.heldKeyDeadlineNs(), Never);
    terminal.queueInput("\x1b");
    const std::int64_t escapeAt = monotonic.nowNs();
    EXPECT_EQ(source.takePair(), std::nullopt);
    EXPECT_EQ(source.heldKeyDeadlineNs(), escapeAt + KeyDecoder::EscapeDelayNs);
    source.waitUntil(source.heldKeyDeadlineNs());
    EXPECT_EQ(source.takePair(), (KeyPair{27, 0x01}));
    EXPECT_EQ(source.heldKeyDeadlineNs(), Never);
}

// The rest of a sequence that arrives in the wait completes it; no Escape comes first.
TEST_F(TerminalKeySourceTest, SequenceCompletedDuringTheWait) {
    terminal.queueInput("\x1b[");
    EXPECT_EQ(source.takePair(), std::nullopt);
    onWait = [this](std::int64_t) {
        monotonic.advanceMs(1);
        terminal.queueInput("21~");
    };
    source.waitUntil(source.heldKeyDeadlineNs());
    EXPECT_EQ(source.takePair(), (KeyPair{0, 0x44}));
}
}  // namespace
