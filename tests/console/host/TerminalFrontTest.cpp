#include <gtest/gtest.h>

#include "console/Clock.h"
#include "console/TextScreen.h"
#include "console/host/TerminalFront.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/FakeTerminal.h"
#include "tests/support/FakeTimeOfDay.h"

namespace {
// The terminal front takes the terminal into program mode, presents the screen's changes in one
// write, delivers the keys its bytes encode, and at the give-back presents the last time and
// restores the terminal.
TEST(TerminalFrontTest, PresentsReadsAndGivesTheTerminalBack) {
    FakeTerminal terminal;
    FakeMonotonicClock monotonic;
    TextScreen screen;
    FakeTimeOfDay timeOfDay;
    Clock clock(monotonic, timeOfDay);
    TerminalFront front(terminal, monotonic);
    front.attach(screen, clock);

    front.takeOver();
    EXPECT_TRUE(terminal.inProgramMode());
    screen.print("herd", false);
    EXPECT_TRUE(front.present());
    EXPECT_EQ(terminal.writeCount(), 1);
    EXPECT_NE(terminal.written().find("herd"), std::string::npos);
    EXPECT_FALSE(front.present());

    terminal.queueInput("\x1b[A");
    EXPECT_EQ(front.nextPair(), (KeyPair{0, 0x48}));

    const int writesBefore = terminal.writeCount();
    front.giveBack();
    EXPECT_EQ(terminal.writeCount(), writesBefore + 1);
    EXPECT_FALSE(terminal.inProgramMode());
    EXPECT_EQ(terminal.restoreCount(), 1);
}
}  // namespace
