#include <gtest/gtest.h>

#include <algorithm>

#include "console/TextScreen.h"
#include "console/terminal/Display.h"
#include "tests/support/FakeTerminal.h"

namespace {
class DisplayTest : public ::testing::Test {
  protected:
    TextScreen screen;
    FakeTerminal terminal;
    Display display{terminal};

    bool present() { return display.present(screen.grid(), screen.cursor()); }
};

// Each presentation writes at most once, and only when the terminal needs bytes.
TEST_F(DisplayTest, OneWritePerPresentationAndNoneWhenIdle) {
    EXPECT_TRUE(present());
    EXPECT_EQ(terminal.writeCount(), 1);
    EXPECT_FALSE(present());
    EXPECT_EQ(terminal.writeCount(), 1);
    screen.locate(3, 3, 0);
    screen.print("herd", false);
    EXPECT_TRUE(present());
    EXPECT_EQ(terminal.writeCount(), 2);
}

// A cursor move alone counts as a change even while the cursor is hidden.
TEST_F(DisplayTest, HiddenCursorMoveIsAChange) {
    present();
    screen.locate(10, 10);
    EXPECT_TRUE(present());
    EXPECT_FALSE(present());
}

// A redraw request from the terminal sends the grid again though nothing changed.
TEST_F(DisplayTest, RedrawRequestWritesAgain) {
    present();
    const std::size_t firstFrame = terminal.takeWritten().size();
    terminal.requestRedraw();
    EXPECT_FALSE(present());
    EXPECT_EQ(terminal.writeCount(), 2);
    EXPECT_EQ(terminal.takeWritten().size(), firstFrame);
}

// finish sends the last frame in one write, including changes not yet presented.
TEST_F(DisplayTest, FinishWritesOnce) {
    present();
    screen.print("bye", true);
    display.finish(screen.grid(), screen.cursor());
    EXPECT_EQ(terminal.writeCount(), 2);
    EXPECT_NE(terminal.written().find("bye"), std::string::npos);
}

// The display draws in the character set its terminal takes: on an ASCII terminal a box line goes
// through the line-drawing set and no byte leaves 7-bit ASCII.
TEST(DisplayCharset, FollowsTheTerminal) {
    TextScreen screen;
    FakeTerminal terminal;
    terminal.setCharset(TerminalCharset::AsciiWithLineDrawing);
    Display display(terminal);
    screen.print("\xC9\xCD\xBB", false);
    display.present(screen.grid(), screen.cursor());
    const std::string& bytes = terminal.written();
    EXPECT_NE(bytes.find("\x1b(0lqk"), std::string::npos);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(),
                            [](char byte) { return static_cast<unsigned char>(byte) < 0x80; }));
}
}  // namespace
