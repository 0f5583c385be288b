/*
 * Moves the elephants by trying a position, testing it against fixed bounds and the cells on the
 * screen, and only then redrawing and storing it. flee picks the steps for each elephant by
 * comparing the shared candidate position with the herder's, and a step overwrites that candidate
 * even when it is refused. Obstacles are known only from the screen, so a wall, the herder and
 * another elephant block alike, and a stored position must match what is drawn there.
 */
#include "game/Herd.h"

#include <cstdlib>
#include <string_view>

#include "console/ScreenCodes.h"
#include "console/TextScreen.h"
#include "game/Glyphs.h"
#include "game/Player.h"

namespace {
constexpr std::string_view Space{" "};
constexpr std::string_view ThreeSpaces{"   "};
// The candidate values at which each step is refused: one beyond the elephant's reach.
constexpr std::int16_t RefusedRowUp = 1;
// Row 20 is thus the lowest an elephant can step to.
constexpr std::int16_t RefusedRowDown = 21;
constexpr std::int16_t RefusedColumnLeft = 1;
// The last column accepted is 77, which puts the rightmost cell on column 79.
constexpr std::int16_t RefusedColumnRight = 78;
// Every position and each neighbour tried lies on the 80x25 screen, so std::int16_t holds it.
}  // namespace

Herd::Herd(TextScreen& screen, const Player& herder, const Glyphs& glyphs)
    : screen_(screen), herder_(herder), glyphs_(glyphs) {}

bool Herd::blank(std::int16_t row, std::int16_t column) const {
    return screen_.cellAt(row, column) == CellCode::Blank;
}

bool Herd::blankAcross(std::int16_t row, std::int16_t column) const {
    // All three cells are read, left to right, before deciding.
    bool free = true;
    // The call stands left of && so that a cell is still read after free has become false.
    for (int cell = 0; cell < Width; ++cell)
        free = blank(row, static_cast<std::int16_t>(column + cell)) && free;
    return free;
}

// A sideways and a vertical step can both succeed in one pass, giving a diagonal move. With the
// herder at row 5, column 40 and an elephant at row 3, column 36, the middle cell 37 is left of
// 40, so the elephant tries column 35; row 3 is above 5, so it then tries row 2. An axis on which
// the two are level gets no step.
void Herd::flee() {
    for (int index = 0; index < Size; ++index) {
        const Elephant& elephant = elephants[index];
        candidateRow = elephant.row;
        candidateColumn = static_cast<std::int16_t>(elephant.column + 1);
        if (std::abs(candidateRow - herder_.row) > ReachRows ||
            std::abs(candidateColumn - herder_.column) > ReachColumns) {
            continue;
        }
        // Each test compares the candidates as the step before left them.
        if (candidateColumn < herder_.column) stepLeft(index);
        // A left step, taken or refused, leaves the candidate further left, so this test cannot
        // undo it.
        if (candidateColumn > herder_.column) stepRight(index);
        if (candidateRow < herder_.row) stepUp(index);
        if (candidateRow > herder_.row) stepDown(index);
    }
}

void Herd::stepUp(int index) {
    Elephant& elephant = elephants[index];
    candidateRow = static_cast<std::int16_t>(elephant.row - 1);
    candidateColumn = elephant.column;
    if (candidateRow <= RefusedRowUp) return;
    // A vertical step enters three new cells, so one occupied cell is enough to refuse it.
    if (!blankAcross(candidateRow, candidateColumn)) return;
    screen_.locate(static_cast<std::int16_t>(candidateRow + 1), elephant.column, CursorHidden);
    screen_.print(ThreeSpaces, true);
    screen_.locate(candidateRow, elephant.column, CursorHidden);
    screen_.print(glyphs_.elephant[elephant.facing], true);
    elephant.row = candidateRow;
}

void Herd::stepDown(int index) {
    Elephant& elephant = elephants[index];
    candidateRow = static_cast<std::int16_t>(elephant.row + 1);
    candidateColumn = elephant.column;
    if (candidateRow >= RefusedRowDown) return;
    if (!blankAcross(candidateRow, candidateColumn)) return;
    screen_.locate(static_cast<std::int16_t>(candidateRow - 1), elephant.column, CursorHidden);
    screen_.print(ThreeSpaces, true);
    screen_.locate(candidateRow, elephant.column, CursorHidden);
    screen_.print(glyphs_.elephant[elephant.facing], true);
    elephant.row = candidateRow;
}

void Herd::stepLeft(int index) {
    Elephant& elephant = elephants[index];
    candidateRow = elephant.row;
    candidateColumn = static_cast<std::int16_t>(elephant.column - 1);
    if (candidateColumn <= RefusedColumnLeft) return;
    // The other two cells are already the elephant's own: from column 10 only column 9 is new.
    if (!blank(candidateRow, candidateColumn)) return;
    // The trailing space clears the old rightmost cell.
    screen_.locate(candidateRow, candidateColumn, CursorHidden);
    screen_.print(glyphs_.elephant[Elephant::FacingLeft], false);
    screen_.print(Space, true);
    elephant.facing = Elephant::FacingLeft;
    elephant.column = candidateColumn;
}

void Herd::stepRight(int index) {
    Elephant& elephant = elephants[index];
    candidateRow = elephant.row;
    candidateColumn = static_cast<std::int16_t>(elephant.column + 1);
    if (candidateColumn >= RefusedColumnRight) return;
    // From column 10 the candidate is 11 and the one new cell is column 13.
    if (!blank(candidateRow, static_cast<std::int16_t>(candidateColumn + Width - 1))) return;
    // The leading space clears the old leftmost cell.
    screen_.locate(candidateRow, static_cast<std::int16_t>(candidateColumn - 1), CursorHidden);
    screen_.print(Space, false);
    screen_.print(glyphs_.elephant[Elephant::FacingRight], true);
    elephant.facing = Elephant::FacingRight;
    elephant.column = candidateColumn;
}

// An elephant still in the opening of the top wall, on row 9, does not count yet.
bool Herd::allPenned() const {
    for (const Elephant& elephant : elephants) {
        if (elephant.column < PenFirstColumn || elephant.column > PenLastColumn ||
            elephant.row < PenFirstRow || elephant.row > PenLastRow) {
            return false;
        }
    }
    return true;
}
