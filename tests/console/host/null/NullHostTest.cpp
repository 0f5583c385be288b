#include <gtest/gtest.h>

#include "console/FrameSchedule.h"
#include "console/Units.h"
#include "console/host/null/NullHost.h"
#include "tests/support/FakeProcessHost.h"
#include "tests/support/FakeSignals.h"

namespace {
// The null host's console runs on its own parts: a poll that finds no key presents the screen and
// moves the clock on by one frame, a scripted key comes back at once and moves nothing, and the
// files put in are the ones the console reads.
TEST(NullHostTest, PollsPresentAndMoveTheClockAFrame) {
    FakeProcessHost process;
    FakeSignals signals;
    NullHost host(process, signals);
    host.files.write("text.txt", "first line\r\n");
    host.console.start();
    const std::int64_t start = host.clock.nowNs();
    host.console.screen.print("shown", false);
    host.keys.queue({std::nullopt, KeyPair{'k', 0x25}});

    EXPECT_EQ(host.console.keyboard.poll(), "");
    EXPECT_EQ(host.presentation.row(1), "shown");
    EXPECT_EQ(host.clock.nowNs() - start, NanosecondsPerSecond / FrameSchedule::FramesPerSecond);
    EXPECT_EQ(host.console.keyboard.poll(), "k");
    EXPECT_EQ(host.clock.nowNs() - start, NanosecondsPerSecond / FrameSchedule::FramesPerSecond);

    host.console.files.open(1, "text.txt", "I");
    EXPECT_EQ(host.console.files.readLine(1), "first line");
    EXPECT_TRUE(host.files.exists("text.txt"));
    EXPECT_FALSE(host.files.exists("other.txt"));
    host.console.shutDown(TerminationKind::Normal);
    EXPECT_FALSE(host.presentation.taken());
}
}  // namespace
