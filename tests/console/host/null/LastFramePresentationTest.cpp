#include <gtest/gtest.h>

#include "console/TextScreen.h"
#include "console/host/null/LastFramePresentation.h"

namespace {
// A presentation keeps a copy of the screen as it was then, telling whether it differed from the
// last; the screen's later changes reach it only at the next presentation, and the give-back
// presents once more.
TEST(LastFramePresentationTest, KeepsTheFrameOfEachPresentation) {
    TextScreen screen;
    LastFramePresentation frame;
    frame.takeOver();
    EXPECT_TRUE(frame.taken());

    screen.locate(3, 5);
    screen.print("herd", false);
    EXPECT_TRUE(frame.present(screen.grid(), screen.cursor()));
    EXPECT_FALSE(frame.present(screen.grid(), screen.cursor()));
    EXPECT_EQ(frame.row(3), "    herd");
    EXPECT_EQ(frame.row(1), "");
    EXPECT_EQ(frame.cursor(), (Cursor{3, 9, false}));

    screen.print("ed", false);
    EXPECT_EQ(frame.row(3), "    herd");
    screen.setCursorVisible(true);
    frame.giveBack(screen.grid(), screen.cursor());
    EXPECT_FALSE(frame.taken());
    EXPECT_EQ(frame.row(3), "    herded");
    EXPECT_TRUE(frame.cursor().visible);
    EXPECT_EQ(frame.grid(), screen.grid());
    EXPECT_EQ(frame.presentations(), 3);
    EXPECT_EQ(frame.takeOvers(), 1);
}
}  // namespace
