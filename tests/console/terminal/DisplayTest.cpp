#include <gtest/gtest.h>

#include "console/TextScreen.h"
#include "console/terminal/Display.h"
#include "tests/support/FakeTerminal.h"

namespace {
class DisplayTest : public ::testing::Test {
  protected:
    TextScreen screen;
    FakeTerminal terminal;
    Display display{screen, terminal};
};

// Each presentation writes at most once, and only when the terminal needs bytes.
TEST_F(DisplayTest, OneWritePerPresentationAndNoneWhenIdle) {
    EXPECT_TRUE(display.present());
    EXPECT_EQ(terminal.writeCount(), 1);
    EXPECT_FALSE(display.present());
    EXPECT_EQ(terminal.writeCount(), 1);
    screen.locate(3, 3, 0);
    screen.print("herd", false);
    EXPECT_TRUE(display.present());
    EXPECT_EQ(terminal.writeCount(), 2);
}

// A cursor move alone counts as a change even while the cursor is hidden.
TEST_F(DisplayTest, HiddenCursorMoveIsAChange) {
    display.present();
    screen.locate(10, 10);
    EXPECT_TRUE(display.present());
    EXPECT_FALSE(display.present());
}

// A redraw request from the terminal sends the grid again though nothing changed.
TEST_F(DisplayTest, RedrawRequestWritesAgain) {
    display.present();
    const std::size_t firstFrame = terminal.takeWritten().size();
    terminal.requestRedraw();
    EXPECT_FALSE(display.present());
    EXPECT_EQ(terminal.writeCount(), 2);
    EXPECT_EQ(terminal.takeWritten().size(), firstFrame);
}

// finish sends the last frame in one write, including changes not yet presented.
TEST_F(DisplayTest, FinishWritesOnce) {
    display.present();
    screen.print("bye", true);
    display.finish();
    EXPECT_EQ(terminal.writeCount(), 2);
    EXPECT_NE(terminal.written().find("bye"), std::string::npos);
}
}  // namespace
