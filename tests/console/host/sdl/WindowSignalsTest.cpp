#include <gtest/gtest.h>

#include "console/BreakMark.h"
#include "console/host/sdl/WindowSignals.h"
#include "tests/support/FakeSignals.h"

namespace {
struct Silence {
    int count = 0;
    static void hook(void* context) noexcept { ++static_cast<Silence*>(context)->count; }
};

class WindowSignalsTest : public ::testing::Test {
  protected:
    FakeSignals host;
    WindowSignals signals{host};
    BreakMark breakMark;
    Silence silence;
    Signals::BreakHooks hooks{&breakMark, &Silence::hook, &silence};
};

// Closing the window asks for the end as a hang-up would, and the host's own requests still count.
TEST_F(WindowSignalsTest, CloseAndHostRequestsBothEndTheProgram) {
    signals.install(hooks);
    EXPECT_FALSE(signals.terminationPending());
    signals.requestEnd();
    EXPECT_TRUE(signals.terminationPending());

    FakeSignals otherHost;
    WindowSignals other(otherHost);
    other.install(hooks);
    otherHost.requestTermination();
    EXPECT_TRUE(other.terminationPending());
}

// The break key runs the hooks the console installed, the sound's silence first, as the signal
// handler does; before the install and after the put-back it does nothing.
TEST_F(WindowSignalsTest, BreakKeyRunsTheInstalledHooks) {
    signals.raiseBreak();
    EXPECT_EQ(silence.count, 0);
    EXPECT_FALSE(breakMark.pending());

    signals.install(hooks);
    EXPECT_TRUE(host.installed());
    signals.raiseBreak();
    EXPECT_EQ(silence.count, 1);
    EXPECT_TRUE(breakMark.take());

    signals.putBack();
    EXPECT_EQ(host.putBacks(), 1);
    signals.raiseBreak();
    EXPECT_EQ(silence.count, 1);
    EXPECT_FALSE(breakMark.pending());
}
}  // namespace
