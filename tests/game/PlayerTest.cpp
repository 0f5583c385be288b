#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/TextScreen.h"
#include "game/Glyphs.h"
#include "game/Pen.h"
#include "game/Player.h"
#include "tests/game/Playfield.h"
#include "tests/support/FatalCatcher.h"

namespace {
using Move = void (Player::*)();

class PlayerTest : public ::testing::Test {
  protected:
    void placeHerder(int row, int column) {
        player.row = static_cast<std::int16_t>(row);
        player.column = static_cast<std::int16_t>(column);
        drawAt(screen, row, column, HerderGlyph);
    }

    // Any read or write off the screen throws here and fails the test.
    FatalCatcher catcher;
    TextScreen screen;
    Player player{screen, StandardGlyphs};
};

struct MoveCase {
    const char* name;
    Move move;
    int row, column;
    // A code put in the cell the move would enter; a space leaves it free.
    std::uint8_t ahead;
    int endRow, endColumn;
};

constexpr std::uint8_t Space = 0x20;

// Each move steps one cell onto a space, redrawing only the old and the new cell; at the edge of
// the reach, or facing any code but the space, it changes nothing.
TEST_F(PlayerTest, MovesOntoSpacesOnlyAndKeepsToItsReach) {
    const std::vector<MoveCase> cases = {
        {"up", &Player::moveUp, 12, 40, Space, 11, 40},
        {"down", &Player::moveDown, 12, 40, Space, 13, 40},
        {"left", &Player::moveLeft, 12, 40, Space, 12, 39},
        {"right", &Player::moveRight, 12, 40, Space, 12, 41},
        {"up onto row 1", &Player::moveUp, 2, 40, Space, 1, 40},
        {"down onto row 21", &Player::moveDown, 20, 40, Space, 21, 40},
        {"left onto column 1", &Player::moveLeft, 12, 2, Space, 12, 1},
        {"right onto column 80", &Player::moveRight, 12, 79, Space, 12, 80},
        {"right onto column 80 of row 21", &Player::moveRight, 21, 79, Space, 21, 80},
        {"up blocked by a wall", &Player::moveUp, 12, 40, 0xBA, 12, 40},
        {"down blocked by an elephant", &Player::moveDown, 12, 40, 0xCB, 12, 40},
        {"left blocked by an elephant's head", &Player::moveLeft, 12, 40, 0x40, 12, 40},
        {"right blocked by code 0", &Player::moveRight, 12, 40, 0x00, 12, 40},
        {"right blocked by code 255", &Player::moveRight, 12, 40, 0xFF, 12, 40},
        {"up blocked by a timer digit", &Player::moveUp, 2, 76, '0', 2, 76},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        screen.clear();
        placeHerder(c.row, c.column);
        const int aheadRow = c.row + (c.move == &Player::moveDown) - (c.move == &Player::moveUp);
        const int aheadColumn =
            c.column + (c.move == &Player::moveRight) - (c.move == &Player::moveLeft);
        drawAt(screen, aheadRow, aheadColumn, std::string(1, static_cast<char>(c.ahead)));
        ScreenGrid expected = screen.grid();
        if (c.endRow != c.row || c.endColumn != c.column) {
            put(expected, c.row, c.column, " ");
            put(expected, c.endRow, c.endColumn, HerderGlyph);
        }

        (player.*c.move)();

        EXPECT_EQ(player.row, c.endRow);
        EXPECT_EQ(player.column, c.endColumn);
        EXPECT_EQ(differences(expected, screen.grid()), "");
        EXPECT_FALSE(screen.cursor().visible);
    }
}

// At the edge of the reach the move is refused before any cell is read: beyond rows 1 and 21 and
// columns 1 and 80 the read would fail or (row 22) find a space.
TEST_F(PlayerTest, BoundIsTestedBeforeTheCell) {
    struct EdgeCase {
        const char* name;
        Move move;
        int row, column;
    };
    const std::vector<EdgeCase> cases = {
        {"up at row 1", &Player::moveUp, 1, 40},
        {"down at row 21 over a blank row 22", &Player::moveDown, 21, 40},
        {"left at column 1", &Player::moveLeft, 12, 1},
        {"right at column 80", &Player::moveRight, 12, 80},
        {"up at the top left corner", &Player::moveUp, 1, 1},
        {"right at the bottom right corner of the reach", &Player::moveRight, 21, 80},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        screen.clear();
        placeHerder(c.row, c.column);
        const ScreenGrid before = screen.grid();

        (player.*c.move)();

        EXPECT_EQ(player.row, c.row);
        EXPECT_EQ(player.column, c.column);
        EXPECT_EQ(differences(before, screen.grid()), "");
    }
}

// From inside the pen the herder leaves only through the five cells of the top wall's opening.
TEST_F(PlayerTest, LeavesThePenOnlyThroughTheOpening) {
    for (int column = Pen::LeftColumn + 1; column <= Pen::LeftColumn + 15; ++column) {
        SCOPED_TRACE("column " + std::to_string(column));
        screen.clear();
        Pen(screen).draw();
        placeHerder(Pen::TopRow + 1, column);
        player.moveUp();
        const bool opening = column >= 36 && column <= 40;
        EXPECT_EQ(player.row, opening ? Pen::TopRow : Pen::TopRow + 1);
    }
    for (int row = Pen::TopRow + 1; row <= Pen::TopRow + 4; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        screen.clear();
        Pen(screen).draw();
        placeHerder(row, Pen::LeftColumn + 1);
        player.moveLeft();
        EXPECT_EQ(player.column, Pen::LeftColumn + 1);
        placeHerder(row, Pen::LeftColumn + 15);
        player.moveRight();
        EXPECT_EQ(player.column, Pen::LeftColumn + 15);
    }
    screen.clear();
    Pen(screen).draw();
    placeHerder(Pen::TopRow + 4, 38);
    player.moveDown();
    EXPECT_EQ(player.row, Pen::TopRow + 4);
}
}  // namespace
