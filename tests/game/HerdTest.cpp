/*
 * Runs tables of cases against a herd of elephants on a real text screen and compares positions,
 * facings and whole grids. The state lives twice, as rows and columns in the player and the herd
 * and as glyphs on the screen, and the fixture writes both together, since a step is judged by the
 * cells ahead of it. A flee case lays out a fresh field, derives the expected grid from it, lets
 * the herd flee once and then compares. Later tests call single steps directly, read the shared
 * candidates they leave, and try the pen test on positions alone.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "console/TextScreen.h"
#include "game/Glyphs.h"
#include "game/Herd.h"
#include "game/Pen.h"
#include "game/Player.h"
#include "tests/game/Playfield.h"
#include "tests/support/FatalCatcher.h"

namespace {
constexpr std::int16_t L = Elephant::FacingLeft;
constexpr std::int16_t R = Elephant::FacingRight;

// Where elephants that a case does not name stand: out of reach of a herder in columns 12 to 67
// or in rows 7 to 15.
constexpr std::array<Elephant, Herd::Size> Parked{{{2, 2, L}, {2, 75, R}, {20, 2, L}, {20, 75, R}}};

struct Position {
    // Both count from 1, as the screen does. For an elephant the column is the leftmost of the
    // three cells it covers.
    int row, column;
};

// One elephant a case places, and where it must stand after the flee step.
struct Subject {
    // Indexes both the herd's elephants and Parked, so it must stay below Herd::Size.
    int index;
    Elephant start;
    // Equal to start, facing included, when the elephant must stay where it is.
    Elephant end;
};

// A code put on the screen before the step.
struct Obstacle {
    int row, column;
    std::string text;
};

// One fixture serves a whole table of cases, because the loops run inside a single test. Whatever
// a case changes must therefore be set again before the next one.
class HerdTest : public ::testing::Test {
  protected:
    // Sets the position and draws the glyph, but does not erase an earlier glyph, so the screen
    // has to be cleared before the herder is placed anew.
    void placeHerder(Position at) {
        player.row = static_cast<std::int16_t>(at.row);
        player.column = static_cast<std::int16_t>(at.column);
        drawAt(screen, at.row, at.column, HerderGlyph);
    }
    void placeElephant(int index, Elephant elephant) {
        // Written straight into the herd, with no step and no test of the cells. The facing also
        // picks the glyph, so it must be a valid index into ElephantGlyphs.
        herd.elephants[index] = elephant;
        drawAt(screen, elephant.row, elephant.column, ElephantGlyphs[elephant.facing]);
    }
    // A fresh screen, optionally with the pen, the herder, the named elephants, the others parked,
    // and the obstacles.
    void setField(bool pen, Position herder, const std::vector<Subject>& subjects,
                  const std::vector<Obstacle>& obstacles = {}) {
        // Clearing comes first, because nothing else here removes the pen, glyphs and obstacles of
        // the previous case.
        screen.clear();
        if (pen) Pen(screen).draw();
        placeHerder(herder);
        // Places every elephant, so that one moved by an earlier case is back at its parked spot.
        // The spots lie beyond the reach: leftmost 2 has its middle at column 3, nine columns from
        // a herder at 12.
        for (int index = 0; index < Herd::Size; ++index) placeElephant(index, Parked[index]);
        for (const Subject& s : subjects) {
            const Elephant& parked = Parked[s.index];
            // Without this the parked picture would stay on the screen with no elephant behind it.
            // It is erased before the start is drawn, so a start that overlaps the parked cells
            // survives.
            drawAt(screen, parked.row, parked.column, "   ");
            placeElephant(s.index, s.start);
        }
        // Drawn last, so that no glyph placed above can overwrite an obstacle.
        for (const Obstacle& o : obstacles) drawAt(screen, o.row, o.column, o.text);
    }
    // The grid with every subject moved from its start to its end.
    ScreenGrid expectedAfter(const std::vector<Subject>& subjects) const {
        // Copies the screen as it stands, so this must be called after setField and before the
        // herd moves.
        ScreenGrid expected = screen.grid();
        // All starts are blanked before any end is drawn. In a single pass, blanking a later
        // subject's start could wipe cells where an earlier subject now stands.
        for (const Subject& s : subjects) put(expected, s.start.row, s.start.column, "   ");
        for (const Subject& s : subjects) {
            put(expected, s.end.row, s.end.column, ElephantGlyphs[s.end.facing]);
        }
        return expected;
    }
    // Compares only the herd's own record; whether the screen agrees with it is left to the grid
    // comparison.
    void expectElephant(int index, const Elephant& want) const {
        const Elephant& got = herd.elephants[index];
        EXPECT_EQ(got.row, want.row) << "elephant " << index;
        EXPECT_EQ(got.column, want.column) << "elephant " << index;
        EXPECT_EQ(got.facing, want.facing) << "elephant " << index;
    }

    // Members are built in this order: the player takes the screen, and the herd takes the screen
    // and the player, so neither may move above what it uses. The catcher comes first and so
    // outlives them all.
    FatalCatcher catcher;
    TextScreen screen;
    Player player{screen, StandardGlyphs};
    Herd herd{screen, player, StandardGlyphs};
};

// Shared by the flee and the facing tests. Subjects that are not listed stay parked, and obstacles
// may be empty.
struct FleeCase {
    const char* name;
    bool pen;
    Position herder;
    std::vector<Subject> subjects;
    std::vector<Obstacle> obstacles;
};

// One flee step moves each elephant within reach at most one cell away from the herder's column
// and one away from its row, on blank cells only, and redraws exactly the cells that change.
TEST_F(HerdTest, FleeStepsAwayFromTheHerder) {
    // Reach is measured from the middle column, leftmost plus 1: with the herder at 40, leftmost
    // 30 has its middle nine columns away and stays, while 31 is eight away and moves. A middle
    // level with the herder gives no sideways step. The opening is columns 36 to 40, so three
    // cells fit only from leftmost 36, 37 or 38. The last case fixes the order of the steps: left
    // from row 9 meets the wall at column 35, then up succeeds; going up first would find column
    // 35 free on row 8.
    const std::vector<FleeCase> cases = {
        {"five rows away: out of reach", false, {11, 40}, {{0, {6, 39, L}, {6, 39, L}}}, {}},
        {"four rows away, directly above: up only",
         false,
         {11, 40},
         {{0, {7, 39, R}, {6, 39, R}}},
         {}},
        {"directly below: down only", false, {11, 40}, {{0, {13, 39, L}, {14, 39, L}}}, {}},
        {"nine columns away: out of reach", false, {11, 40}, {{0, {11, 30, R}, {11, 30, R}}}, {}},
        {"eight columns away in the same row: left only",
         false,
         {11, 40},
         {{0, {11, 31, R}, {11, 30, L}}},
         {}},
        {"same row to the right: right only", false, {11, 40}, {{0, {11, 45, L}, {11, 46, R}}}, {}},
        {"above and right: diagonal", false, {11, 40}, {{0, {9, 42, L}, {8, 43, R}}}, {}},
        {"below and left: diagonal", false, {11, 40}, {{0, {14, 35, R}, {15, 34, L}}}, {}},
        {"row 2: no up step, right still", false, {4, 40}, {{0, {2, 42, L}, {2, 43, R}}}, {}},
        {"row 3: up onto row 2", false, {6, 40}, {{0, {3, 39, L}, {2, 39, L}}}, {}},
        {"row 20: no down step, right still", false, {18, 40}, {{0, {20, 42, L}, {20, 43, R}}}, {}},
        {"row 19: down onto row 20", false, {16, 40}, {{0, {19, 39, R}, {20, 39, R}}}, {}},
        {"leftmost 2: no left step, up still, facing kept",
         false,
         {12, 6},
         {{0, {11, 2, R}, {10, 2, R}}},
         {}},
        {"leftmost 3: left onto 2", false, {11, 8}, {{0, {11, 3, R}, {11, 2, L}}}, {}},
        {"leftmost 77: no right step, up still, facing kept",
         false,
         {12, 72},
         {{0, {11, 77, L}, {10, 77, L}}},
         {}},
        {"leftmost 76: right onto 77", false, {11, 72}, {{0, {11, 76, L}, {11, 77, R}}}, {}},
        {"left of the herder, left refused: no right step",
         false,
         {11, 6},
         {{0, {11, 2, R}, {11, 2, R}}},
         {}},
        {"above the herder, up refused: no down step",
         false,
         {5, 40},
         {{0, {2, 39, L}, {2, 39, L}}},
         {}},
        {"boxed in; the next elephant still moves",
         false,
         {12, 40},
         {{0, {11, 42, L}, {11, 42, L}}, {1, {13, 36, R}, {14, 35, L}}},
         {{11, 45, "#"}, {10, 42, "x"}}},
        {"an obstacle only under the last vertical cell",
         false,
         {11, 40},
         {{0, {8, 39, L}, {8, 39, L}}},
         {{7, 41, "\xDB"}}},
        {"an obstacle only under the first vertical cell",
         false,
         {11, 40},
         {{0, {14, 39, L}, {14, 39, L}}},
         {{15, 39, "\xDB"}}},
        {"blocked by a later elephant, which then moves",
         false,
         {11, 40},
         {{0, {11, 44, L}, {11, 44, L}}, {1, {11, 47, L}, {11, 48, R}}},
         {}},
        {"an earlier elephant makes room",
         false,
         {11, 40},
         {{0, {11, 45, R}, {11, 46, R}}, {1, {11, 42, L}, {11, 43, R}}},
         {}},
        {"inside the pen: left wall and top wall",
         true,
         {11, 36},
         {{0, {10, 31, R}, {10, 31, R}}},
         {}},
        {"inside the pen: right wall", true, {11, 38}, {{0, {11, 43, L}, {11, 43, L}}}, {}},
        {"inside the pen: bottom wall", true, {10, 36}, {{0, {13, 35, L}, {13, 35, L}}}, {}},
        {"outside: left wall from the left", true, {11, 20}, {{0, {11, 27, L}, {11, 27, L}}}, {}},
        {"outside: right wall from the right", true, {11, 55}, {{0, {11, 47, R}, {11, 47, R}}}, {}},
        {"outside: top wall from above", true, {4, 32}, {{0, {8, 31, L}, {8, 31, L}}}, {}},
        {"outside: bottom wall from below", true, {19, 40}, {{0, {15, 39, L}, {15, 39, L}}}, {}},
        {"opening, leftmost 35: blocked", true, {5, 36}, {{0, {8, 35, L}, {8, 35, L}}}, {}},
        {"opening, leftmost 36: passes", true, {5, 37}, {{0, {8, 36, L}, {9, 36, L}}}, {}},
        {"opening, leftmost 37: passes", true, {5, 38}, {{0, {8, 37, R}, {9, 37, R}}}, {}},
        {"opening, leftmost 38: passes", true, {5, 39}, {{0, {8, 38, L}, {9, 38, L}}}, {}},
        {"opening, leftmost 39: blocked", true, {5, 40}, {{0, {8, 39, L}, {8, 39, L}}}, {}},
        {"in the opening: on into the pen", true, {5, 38}, {{0, {9, 37, L}, {10, 37, L}}}, {}},
        {"inside under the opening: out again", true, {12, 38}, {{0, {10, 37, L}, {9, 37, L}}}, {}},
        {"in the opening: out onto row 8", true, {12, 38}, {{0, {9, 37, R}, {8, 37, R}}}, {}},
        {"in the opening, herder below right: left blocked by the wall, up",
         true,
         {12, 42},
         {{0, {9, 36, R}, {8, 36, R}}},
         {}},
    };
    for (const FleeCase& c : cases) {
        SCOPED_TRACE(c.name);
        setField(c.pen, c.herder, c.subjects, c.obstacles);
        // Taken before the flee step, because it is derived from the starting screen.
        const ScreenGrid expected = expectedAfter(c.subjects);

        herd.flee();

        for (const Subject& s : c.subjects) expectElephant(s.index, s.end);
        // Covering the whole grid also catches a parked elephant that moved, a cell left unerased
        // and a glyph with the wrong facing.
        EXPECT_EQ(differences(expected, screen.grid()), "");
        EXPECT_FALSE(screen.cursor().visible);
    }
}

// A sideways step sets the facing to the way it went, even when the elephant faced it already; a
// refused one keeps it; vertical steps keep it and redraw the same glyph.
TEST_F(HerdTest, FacingFollowsOnlySuccessfulSidewaysSteps) {
    // The herder shares the row in all but the last case, so only sideways steps arise. A step
    // left needs the cell at leftmost minus 1, here 34; a step right needs the one at leftmost
    // plus 3, here 46.
    const std::vector<FleeCase> cases = {
        {"left while facing left", false, {11, 40}, {{0, {11, 35, L}, {11, 34, L}}}, {}},
        {"left while facing right", false, {11, 40}, {{0, {11, 35, R}, {11, 34, L}}}, {}},
        {"right while facing right", false, {11, 40}, {{0, {11, 43, R}, {11, 44, R}}}, {}},
        {"right while facing left", false, {11, 40}, {{0, {11, 43, L}, {11, 44, R}}}, {}},
        {"left refused by a cell",
         false,
         {11, 40},
         {{0, {11, 35, R}, {11, 35, R}}},
         {{11, 34, "|"}}},
        {"right refused by a cell",
         false,
         {11, 40},
         {{0, {11, 43, L}, {11, 43, L}}},
         {{11, 46, "|"}}},
        {"up keeps facing right", false, {11, 40}, {{0, {9, 39, R}, {8, 39, R}}}, {}},
    };
    for (const FleeCase& c : cases) {
        SCOPED_TRACE(c.name);
        setField(c.pen, c.herder, c.subjects, c.obstacles);
        const ScreenGrid expected = expectedAfter(c.subjects);
        herd.flee();
        for (const Subject& s : c.subjects) expectElephant(s.index, s.end);
        EXPECT_EQ(differences(expected, screen.grid()), "");
    }
}

using Step = void (Herd::*)(int);

// Describes one direct call of a step on elephant 0, without the flee logic that would choose it.
struct StepCase {
    const char* name;
    Step step;
    Elephant start;
    std::optional<Obstacle> obstacle;
    // The row and leftmost column the step aims at, expected even when the step is refused.
    Position candidate;
    bool moves;
};

// Every step sets the shared candidates before its tests, whether it then moves or not; the herder
// and the screen's edges block a direct step like any other cell.
TEST_F(HerdTest, StepsSetTheCandidatesBeforeTheirTests) {
    // The candidates may lie beyond the allowed range: up from row 2 leaves row 1, and right from
    // leftmost 77 leaves 78, both without a move. The obstacles take turns at the cells ahead, for
    // instance column 22 for an upward step from leftmost 20, its third cell.
    const std::vector<StepCase> cases = {
        {"up, free", &Herd::stepUp, {11, 20, L}, {}, {10, 20}, true},
        {"up at row 2", &Herd::stepUp, {2, 20, L}, {}, {1, 20}, false},
        {"up under the herder",
         &Herd::stepUp,
         {11, 20, L},
         Obstacle{10, 22, "\xEB"},
         {10, 20},
         false},
        {"down, free", &Herd::stepDown, {11, 20, R}, {}, {12, 20}, true},
        {"down at row 20", &Herd::stepDown, {20, 20, R}, {}, {21, 20}, false},
        {"down over a wall",
         &Herd::stepDown,
         {11, 20, R},
         Obstacle{12, 21, "\xCB"},
         {12, 20},
         false},
        {"left, free", &Herd::stepLeft, {11, 20, R}, {}, {11, 19}, true},
        {"left at leftmost 2", &Herd::stepLeft, {11, 2, R}, {}, {11, 1}, false},
        {"left into the herder",
         &Herd::stepLeft,
         {11, 20, R},
         Obstacle{11, 19, "\xEB"},
         {11, 19},
         false},
        {"right, free", &Herd::stepRight, {11, 20, L}, {}, {11, 21}, true},
        {"right at leftmost 77", &Herd::stepRight, {11, 77, L}, {}, {11, 78}, false},
        {"right into the herder",
         &Herd::stepRight,
         {11, 20, L},
         Obstacle{11, 23, "\xEB"},
         {11, 21},
         false},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Obstacle> obstacles;
        if (c.obstacle) obstacles.push_back(*c.obstacle);
        // The herder is parked at column 60, far from the elephant, so free steps show that a
        // direct call ignores the reach. Start doubles as end because setField does not read the
        // end.
        setField(false, {11, 60}, {{0, c.start, c.start}}, obstacles);
        // No case expects -7, so a step that left either candidate untouched would fail the checks
        // below.
        herd.candidateRow = -7;
        herd.candidateColumn = -7;

        (herd.*c.step)(0);

        EXPECT_EQ(herd.candidateRow, c.candidate.row);
        EXPECT_EQ(herd.candidateColumn, c.candidate.column);
        // Tells only whether the position changed; the candidates checked above say where the step
        // aimed.
        const bool moved =
            herd.elephants[0].row != c.start.row || herd.elephants[0].column != c.start.column;
        EXPECT_EQ(moved, c.moves);
    }
}

// After the flee step the candidates are those its last elephant left: the row and middle column
// of one out of reach.
TEST_F(HerdTest, FleeSetsTheCandidatesForEveryElephant) {
    // Elephant 0 does move here, so its values have to be replaced by those of the later elephants
    // for the test to pass.
    setField(false, {11, 40}, {{0, {11, 45, L}, {11, 46, R}}});
    herd.flee();
    EXPECT_EQ(herd.candidateRow, Parked[3].row);
    // Elephant 3 is parked at leftmost 75, which gives 76. After a direct step the same field
    // holds a leftmost column instead, so its meaning depends on what ran last.
    EXPECT_EQ(herd.candidateColumn, Parked[3].column + 1);
}

// Holds positions only, since the facing plays no part in the pen test.
struct PenCase {
    const char* name;
    std::array<Position, Herd::Size> elephants;
    bool penned;
};

// The pen test holds only when every elephant's row is 10 to 13 and its leftmost column 31 to 45.
TEST_F(HerdTest, AllPennedComparesRowAndLeftmostColumn) {
    // One elephant on each pen row; the failing cases start from this and change a single
    // position.
    const std::array<Position, Herd::Size> inside{{{10, 31}, {11, 35}, {12, 40}, {13, 43}}};
    std::vector<PenCase> cases = {
        {"all inside", inside, true},
        {"all in the corners", {{{10, 31}, {10, 43}, {13, 31}, {13, 43}}}, true},
        {"leftmost 45 counts", {{{10, 45}, {11, 35}, {12, 40}, {13, 43}}}, true},
    };
    const std::vector<std::pair<const char*, Position>> outsiders = {
        {"leftmost 30", {11, 30}}, {"leftmost 46", {11, 46}}, {"row 9", {9, 36}},
        {"row 14", {14, 36}},      {"far away", {3, 5}},
    };
    for (const auto& [what, where] : outsiders) {
        // Puts each outsider in every slot in turn, so a pen test that skipped one elephant would
        // fail. Five outsiders in four slots add 20 cases to the three above.
        for (int index = 0; index < Herd::Size; ++index) {
            PenCase c{what, inside, false};
            c.elephants[index] = where;
            cases.push_back(c);
        }
    }
    for (const PenCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int index = 0; index < Herd::Size; ++index) {
            // Nothing is drawn, neither pen nor elephants, so the answer has to come from the
            // stored positions and not from the screen.
            herd.elephants[index] = {static_cast<std::int16_t>(c.elephants[index].row),
                                     static_cast<std::int16_t>(c.elephants[index].column), L};
        }
        EXPECT_EQ(herd.allPenned(), c.penned);
    }
}
}  // namespace
