#include <gtest/gtest.h>

#include <string>

#include "console/TextFile.h"
#include "console/TextScreen.h"
#include "console/memory/MemoryFileSystem.h"
#include "game/Glyphs.h"
#include "game/Herd.h"
#include "game/Player.h"
#include "game/Round.h"
#include "game/TextLines.h"
#include "tests/game/Playfield.h"
#include "tests/support/FatalCatcher.h"

namespace {
class RoundTest : public ::testing::Test {
  protected:
    RoundTest() {
        texts.assign(TextLines::FirstStatus, "first status, \"quoted\"");
        texts.assign(TextLines::SecondStatus, "  second status");
        texts.assign(TextLines::ThirdStatus, "third");
    }

    // The playfield of a round start, drawn here cell by cell from its picture.
    ScreenGrid startPicture() const {
        ScreenGrid grid;
        for (Cell& cell : grid.cells) cell = Cell{0x20, 0x07};
        for (int column = 1; column <= ScreenGrid::Columns; ++column) grid.at(25, column).code = 0;
        put(grid, 9, 30, "\xC9\xCB\xCB\xCB\xCB\xBB     \xC9\xCB\xCB\xCB\xCB\xBB");
        for (int row = 10; row <= 13; ++row) put(grid, row, 30, "\xBA               \xBA");
        put(grid, 14, 30, "\xCC\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xB9");
        put(grid, 12, 40, "\xEB");
        put(grid, 8, 5, "\xCB\xCB?");
        put(grid, 20, 32, "@\xCB\xCB");
        put(grid, 10, 59, "\xCB\xCB?");
        put(grid, 3, 40, "@\xCB\xCB");
        put(grid, 22, 1, "first status, \"quoted\"");
        put(grid, 23, 1, "  second status");
        put(grid, 24, 1, "third");
        return grid;
    }

    void expectStartPositions() const {
        const Elephant want[Herd::Size] = {{8, 5, 1}, {20, 32, 0}, {10, 59, 1}, {3, 40, 0}};
        for (int index = 0; index < Herd::Size; ++index) {
            EXPECT_EQ(herd.elephants[index].row, want[index].row) << "elephant " << index;
            EXPECT_EQ(herd.elephants[index].column, want[index].column) << "elephant " << index;
            EXPECT_EQ(herd.elephants[index].facing, want[index].facing) << "elephant " << index;
        }
        EXPECT_EQ(player.row, 12);
        EXPECT_EQ(player.column, 40);
    }

    FatalCatcher catcher;
    TextScreen screen;
    MemoryFileSystem disk;
    TextFile files{disk, Termination{}};
    TextLines texts{files};
    Player player{screen, StandardGlyphs};
    Herd herd{screen, player, StandardGlyphs};
    Round round{screen, player, herd, texts, StandardGlyphs};
};

// The set-up draws every cell of the start layout: the pen with its opening, the five pieces with
// their facings and the three status lines; the print position stays behind the third line.
TEST_F(RoundTest, SetUpDrawsTheStartLayout) {
    round.setUp();
    EXPECT_EQ(differences(startPicture(), screen.grid()), "");
    expectStartPositions();
    EXPECT_EQ(screen.cursor().row, 24);
    EXPECT_EQ(screen.cursor().column, 6);
    EXPECT_FALSE(screen.cursor().visible);
}

// A set-up in the middle of a round puts every piece back and leaves no trace of where they were.
TEST_F(RoundTest, SetUpAgainRestoresTheLayout) {
    round.setUp();
    for (int step = 0; step < 6; ++step) {
        player.moveUp();
        herd.flee();
    }
    player.moveLeft();
    herd.flee();
    herd.elephants[1].facing = 1;
    drawAt(screen, 1, 74, "12:34");
    drawAt(screen, 5, 60, "litter");
    ASSERT_NE(differences(startPicture(), screen.grid()), "");

    round.setUp();
    EXPECT_EQ(differences(startPicture(), screen.grid()), "");
    expectStartPositions();
}

// Empty status lines leave rows 22 to 24 blank and the print position at row 24, column 1.
TEST_F(RoundTest, EmptyStatusLinesLeaveTheirRowsBlank) {
    for (int line : {TextLines::FirstStatus, TextLines::SecondStatus, TextLines::ThirdStatus}) {
        texts.assign(line, "");
    }
    round.setUp();
    for (int column = 1; column <= ScreenGrid::Columns; ++column) {
        for (int row = 22; row <= 24; ++row) ASSERT_EQ(screen.grid().at(row, column).code, 0x20);
    }
    EXPECT_EQ(screen.cursor().row, 24);
    EXPECT_EQ(screen.cursor().column, 1);
}
}  // namespace
