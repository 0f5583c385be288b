/*
 * Plays the herding rules on a ScreenModel that doubles as the collision map: a step is decided by
 * reading the target cells and then drawn into them. A pass takes the herder's step first, lets
 * the elephants react to its new place in index order, and ends by testing whether they stand in
 * the pen. Positions and drawn cells must change together, because a stale cell would block later
 * steps or let pieces overlap.
 */
#include "tests/e2e/HerdModel.h"

#include <cstdlib>
#include <string_view>

namespace {
constexpr std::string_view HerderGlyph = "\xEB";
constexpr std::string_view ElephantGlyph[2] = {"\x40\xCB\xCB", "\xCB\xCB\x3F"};
// The walls span columns 30 to 46. The gap in the top wall covers columns 36 to 40, so a
// three-cell elephant passes with its leftmost cell in 36 to 38.
constexpr std::string_view TopWall = "\xC9\xCB\xCB\xCB\xCB\xBB     \xC9\xCB\xCB\xCB\xCB\xBB";
constexpr std::string_view SideWall = "\xBA               \xBA";
constexpr std::string_view BottomWall =
    "\xCC\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xB9";
constexpr int PenTop = 9;
constexpr int PenLeft = 30;
constexpr int PenSideRows = 4;
constexpr int StatusRow = 22;
// What the first pass of a round draws in the timer's cells.
constexpr std::string_view StartTime = "00:00";

// Elephants 0 to 3 (row, leftmost column, facing), then the herder.
constexpr Piece StartElephants[HerdModel::Elephants] = {
    {8, 5, 1}, {20, 32, 0}, {10, 59, 1}, {3, 40, 0}};
constexpr Piece StartHerder{12, 40, 0};

constexpr int HerderTop = 1;
constexpr int HerderBottom = 21;
constexpr int ScreenLeft = 1;
constexpr int ScreenRight = 80;
// These are the first coordinates refused, not the last allowed: the leftmost cell stays in
// columns 2 to 77 and the row in 2 to 20. Testing for equality is enough because a step changes a
// coordinate by one.
constexpr int ElephantRefusedUp = 1;
constexpr int ElephantRefusedDown = 21;
constexpr int ElephantRefusedLeft = 1;
constexpr int ElephantRefusedRight = 78;
constexpr int ReachRows = 4;
constexpr int ReachColumns = 8;
constexpr int PennedFirstRow = 10;
constexpr int PennedLastRow = 13;
constexpr int PennedFirstColumn = 31;
constexpr int PennedLastColumn = 45;
constexpr int ResultRow = 12;
constexpr int CentreColumn = 40;
}  // namespace

HerdModel::HerdModel(const std::array<std::string, 3>& statusLines) {
    screen_.clear();
    for (int index = 0; index < Elephants; ++index) elephants_[index] = StartElephants[index];
    herder_ = StartHerder;
    screen_.locate(PenTop, 1);
    for (int row = 0; row < PenSideRows + 2; ++row) {
        screen_.tab(PenLeft);
        screen_.print(row == 0 ? TopWall : row <= PenSideRows ? SideWall : BottomWall, true);
    }
    screen_.locate(herder_.row, herder_.column);
    screen_.print(HerderGlyph, true);
    for (int index = 0; index < Elephants; ++index) drawElephant(index);
    screen_.locate(StatusRow, 1);
    screen_.print(statusLines[0], true);
    screen_.print(statusLines[1], true);
    screen_.print(statusLines[2], false);
    screen_.locate(Timer.row, Timer.firstColumn);
    screen_.print(StartTime, true);
}

void HerdModel::drawElephant(int index) {
    const Piece& elephant = elephants_[index];
    screen_.locate(elephant.row, elephant.column);
    screen_.print(ElephantGlyph[elephant.facing], true);
}

bool HerdModel::pass(std::optional<Step> key) {
    if (key) moveHerder(*key);
    flee();
    return allPenned();
}

// Without a key the herder stands still, so comparing the elephants is enough: a pass that leaves
// them unchanged would repeat itself for ever.
bool HerdModel::settle() {
    for (;;) {
        const auto before = elephants_;
        if (pass(std::nullopt)) return true;
        if (elephants_ == before) return false;
    }
}

bool HerdModel::allPenned() const {
    for (const Piece& elephant : elephants_) {
        if (elephant.column < PennedFirstColumn || elephant.column > PennedLastColumn ||
            elephant.row < PennedFirstRow || elephant.row > PennedLastRow) {
            return false;
        }
    }
    return true;
}

void HerdModel::showResult(const std::string& message) {
    // Eleven characters start at column 35 and end at 45; up to 79 keep the start at column 1 or
    // later. The text replaces map cells without moving a piece, so its letters would be obstacles
    // in later passes.
    screen_.locate(ResultRow, CentreColumn - static_cast<int>(message.size()) / 2);
    screen_.print(message, true);
}

void HerdModel::moveHerder(Step key) {
    Piece& h = herder_;
    switch (key) {
        case Step::Up:
            // The border test comes first so that blank is not asked about a cell beyond the
            // herder's range. A refused step returns before anything is drawn.
            if (h.row == HerderTop || !blank(h.row - 1, h.column)) return;
            screen_.locate(h.row, h.column);
            screen_.print(" ", true);
            --h.row;
            screen_.locate(h.row, h.column);
            screen_.print(HerderGlyph, true);
            return;
        case Step::Down:
            if (h.row == HerderBottom || !blank(h.row + 1, h.column)) return;
            screen_.locate(h.row, h.column);
            screen_.print(" ", true);
            ++h.row;
            screen_.locate(h.row, h.column);
            screen_.print(HerderGlyph, true);
            return;
        case Step::Left:
            if (h.column == ScreenLeft || !blank(h.row, h.column - 1)) return;
            screen_.locate(h.row, h.column - 1);
            screen_.print(HerderGlyph, false);
            screen_.print(" ", true);
            --h.column;
            return;
        case Step::Right:
            if (h.column == ScreenRight || !blank(h.row, h.column + 1)) return;
            screen_.locate(h.row, h.column);
            screen_.print(" ", false);
            screen_.print(HerderGlyph, true);
            ++h.column;
            return;
    }
}

// The distance is measured from the elephant's middle cell, and it steps away on both axes where
// they differ. With the herder at (12, 40), an elephant at row 10, column 35 has its middle at 36,
// steps left to 34, then tries row 9 and is refused by the top wall.
void HerdModel::flee() {
    for (int index = 0; index < Elephants; ++index) {
        candidateRow_ = elephants_[index].row;
        candidateColumn_ = elephants_[index].column + 1;
        if (std::abs(candidateRow_ - herder_.row) > ReachRows ||
            std::abs(candidateColumn_ - herder_.column) > ReachColumns) {
            continue;
        }
        // The step methods overwrite the candidate with their target even when they refuse. The
        // opposite test stays false all the same: after a step left the candidate lies still
        // further left of the herder.
        if (candidateColumn_ < herder_.column) stepLeft(index);
        if (candidateColumn_ > herder_.column) stepRight(index);
        if (candidateRow_ < herder_.row) stepUp(index);
        if (candidateRow_ > herder_.row) stepDown(index);
    }
}

void HerdModel::stepUp(int index) {
    Piece& e = elephants_[index];
    candidateRow_ = e.row - 1;
    candidateColumn_ = e.column;
    if (candidateRow_ == ElephantRefusedUp) return;
    // A vertical step enters three new cells, so a single occupied one refuses it. The facing
    // stays as it was.
    bool free = true;
    for (int cell = 0; cell < 3; ++cell)
        free = blank(candidateRow_, candidateColumn_ + cell) && free;
    if (!free) return;
    screen_.locate(candidateRow_ + 1, e.column);
    screen_.print("   ", true);
    screen_.locate(candidateRow_, e.column);
    screen_.print(ElephantGlyph[e.facing], true);
    e.row = candidateRow_;
}

void HerdModel::stepDown(int index) {
    Piece& e = elephants_[index];
    candidateRow_ = e.row + 1;
    candidateColumn_ = e.column;
    if (candidateRow_ == ElephantRefusedDown) return;
    bool free = true;
    for (int cell = 0; cell < 3; ++cell)
        free = blank(candidateRow_, candidateColumn_ + cell) && free;
    if (!free) return;
    screen_.locate(candidateRow_ - 1, e.column);
    screen_.print("   ", true);
    screen_.locate(candidateRow_, e.column);
    screen_.print(ElephantGlyph[e.facing], true);
    e.row = candidateRow_;
}

void HerdModel::stepLeft(int index) {
    Piece& e = elephants_[index];
    candidateRow_ = e.row;
    candidateColumn_ = e.column - 1;
    // The other two cells already belong to this elephant, so one test is enough. From column 59
    // the glyph covers 58 to 60 and the trailing space clears 61.
    if (candidateColumn_ == ElephantRefusedLeft || !blank(candidateRow_, candidateColumn_)) return;
    screen_.locate(e.row, candidateColumn_);
    screen_.print(ElephantGlyph[0], false);
    screen_.print(" ", true);
    e.facing = 0;
    e.column = candidateColumn_;
}

void HerdModel::stepRight(int index) {
    Piece& e = elephants_[index];
    candidateRow_ = e.row;
    candidateColumn_ = e.column + 1;
    // From column 59 the elephant moves to 60 and must find 62 blank; the space printed first
    // clears 59.
    if (candidateColumn_ == ElephantRefusedRight || !blank(candidateRow_, candidateColumn_ + 2)) {
        return;
    }
    screen_.locate(e.row, candidateColumn_ - 1);
    screen_.print(" ", false);
    screen_.print(ElephantGlyph[1], true);
    e.facing = 1;
    e.column = candidateColumn_;
}

std::vector<Step> stepsOf(std::string_view script) {
    std::vector<Step> steps;
    for (const char key : script) {
        switch (key) {
            case 'U':
                steps.push_back(Step::Up);
                break;
            case 'D':
                steps.push_back(Step::Down);
                break;
            case 'L':
                steps.push_back(Step::Left);
                break;
            case 'R':
                steps.push_back(Step::Right);
                break;
            default:
                break;
        }
    }
    return steps;
}
