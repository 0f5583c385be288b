/*
 * Prints the pen downwards from one cursor placement: each line end leads to the next row, so the
 * bottom wall lands on row 14.
 */
#include "game/Pen.h"

#include "console/TextScreen.h"

namespace {
constexpr std::int16_t FirstColumn = 1;
}

Pen::Pen(TextScreen& screen) : screen_(screen) {}

void Pen::draw() {
    screen_.locate(TopRow, FirstColumn);
    screen_.tab(LeftColumn);
    screen_.print(TopWall, true);
    for (int row = 0; row < SideRows; ++row) {
        screen_.tab(LeftColumn);
        screen_.print(SideWalls, true);
    }
    screen_.tab(LeftColumn);
    screen_.print(BottomWall, true);
}
