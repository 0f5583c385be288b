/*
 * Moves the herder one cell at a time, using the screen both as the map to test and as the picture
 * to update. Each move checks the edge first, then the cell ahead, and changes the screen and the
 * stored position together, because the next move erases the herder at the stored position.
 */
#include "game/Player.h"

#include "console/ScreenCodes.h"
#include "console/TextScreen.h"
#include "game/Glyphs.h"

namespace {
constexpr std::string_view Space{" "};
// The herder and each neighbour tried lie on the 80x25 screen, so std::int16_t holds them.
}  // namespace

Player::Player(TextScreen& screen, const Glyphs& glyphs) : screen_(screen), glyphs_(glyphs) {}

void Player::moveUp() {
    // Tested before the cell is read, since row 0 would lie off the screen.
    if (row <= TopRow) return;
    if (screen_.cellAt(static_cast<std::int16_t>(row - 1), column) != CellCode::Blank) return;
    screen_.locate(row, column, CursorHidden);
    screen_.print(Space, true);
    --row;
    screen_.locate(row, column, CursorHidden);
    screen_.print(glyphs_.herder, true);
}

void Player::moveDown() {
    // Stopping at row 21 keeps the herder off the status lines, which begin on row 22.
    if (row >= BottomRow) return;
    if (screen_.cellAt(static_cast<std::int16_t>(row + 1), column) != CellCode::Blank) return;
    screen_.locate(row, column, CursorHidden);
    screen_.print(Space, true);
    ++row;
    screen_.locate(row, column, CursorHidden);
    screen_.print(glyphs_.herder, true);
}

void Player::moveLeft() {
    if (column <= LeftColumn) return;
    if (screen_.cellAt(row, static_cast<std::int16_t>(column - 1)) != CellCode::Blank) return;
    // One write covers the new cell and clears the old one.
    screen_.locate(row, static_cast<std::int16_t>(column - 1), CursorHidden);
    screen_.print(glyphs_.herder, false);
    screen_.print(Space, true);
    --column;
}

void Player::moveRight() {
    if (column >= RightColumn) return;
    if (screen_.cellAt(row, static_cast<std::int16_t>(column + 1)) != CellCode::Blank) return;
    screen_.locate(row, column, CursorHidden);
    // Without a line end the cursor stays just behind the space, on the cell the herder enters.
    screen_.print(Space, false);
    screen_.print(glyphs_.herder, true);
    ++column;
}
