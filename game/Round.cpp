/*
 * Puts a round back to its beginning by copying the start layout into the herd and the herder and
 * then drawing from those stored positions. The texts must be loaded and the glyphs set before
 * this runs, or the pieces and status lines have nothing to show.
 */
#include "game/Round.h"

#include <cstddef>

#include "console/ScreenCodes.h"
#include "console/TextScreen.h"
#include "game/Glyphs.h"
#include "game/Herd.h"
#include "game/Player.h"
#include "game/StartLayout.h"
#include "game/TextLines.h"

namespace {
constexpr std::int16_t StatusRow = 22;
constexpr std::int16_t FirstColumn = 1;
constexpr std::size_t ValuesPerElephant = 3;
constexpr std::size_t ValuesForHerder = 2;
// Four elephants with three values each and two for the herder make 14, so the reads in setUp end
// exactly at the layout's end.
static_assert(StartLayout.size() == Herd::Size * ValuesPerElephant + ValuesForHerder);
}  // namespace

Round::Round(TextScreen& screen, Player& herder, Herd& herd, const TextLines& texts,
             const Glyphs& glyphs)
    : screen_(screen), herder_(herder), herd_(herd), texts_(texts), glyphs_(glyphs), pen_(screen) {}

void Round::setUp() {
    screen_.clear();

    std::size_t next = 0;
    for (Elephant& elephant : herd_.elephants) {
        elephant.column = StartLayout[next++];
        elephant.row = StartLayout[next++];
        elephant.facing = StartLayout[next++];
    }
    herder_.column = StartLayout[next++];
    herder_.row = StartLayout[next++];

    // Has to precede the herder, who starts inside at row 12, column 40: the side rows print
    // spaces across the interior and would erase him.
    pen_.draw();

    screen_.locate(herder_.row, herder_.column, CursorHidden);
    screen_.print(glyphs_.herder, true);
    for (const Elephant& elephant : herd_.elephants) {
        screen_.locate(elephant.row, elephant.column, CursorHidden);
        screen_.print(glyphs_.elephant[elephant.facing], true);
    }

    screen_.locate(StatusRow, FirstColumn);
    screen_.print(texts_.line(TextLines::FirstStatus), true);
    screen_.print(texts_.line(TextLines::SecondStatus), true);
    screen_.print(texts_.line(TextLines::ThirdStatus), false);
}
