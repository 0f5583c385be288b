#include <gtest/gtest.h>

#include "console/TextScreen.h"
#include "console/host/TerminalFront.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/FakeTerminal.h"

namespace {
// The terminal front takes the terminal into program mode, presents the screen's changes in one
// write, delivers the keys its bytes encode, and at the give-back presents the last time and
// restores the terminal.
TEST(TerminalFrontTest, PresentsReadsAndGivesTheTerminalBack) {
    FakeTerminal terminal;
    FakeMonotonicClock monotonic;
    TextScreen screen;
    TerminalFront front(terminal, monotonic);

    front.takeOver();
    EXPECT_TRUE(terminal.inProgramMode());
    screen.print("herd", false);
    EXPECT_TRUE(front.present(screen.grid(), screen.cursor()));
    EXPECT_EQ(terminal.writeCount(), 1);
    EXPECT_NE(terminal.written().find("herd"), std::string::npos);
    EXPECT_FALSE(front.present(screen.grid(), screen.cursor()));

    terminal.queueInput("\x1b[A");
    EXPECT_EQ(front.takePair(), (KeyPair{0, 0x48}));
    terminal.queueInput("\x1b");
    EXPECT_EQ(front.takePair(), std::nullopt);
    EXPECT_NE(front.heldKeyDeadlineNs(), Never);

    const int writesBefore = terminal.writeCount();
    front.giveBack(screen.grid(), screen.cursor());
    EXPECT_EQ(terminal.writeCount(), writesBefore + 1);
    EXPECT_FALSE(terminal.inProgramMode());
    EXPECT_EQ(terminal.restoreCount(), 1);
}
}  // namespace
