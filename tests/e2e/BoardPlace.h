#pragma once
// Where the game's 80x25 board stands in a terminal, as a player sees it: centred, the odd row or
// column to spare below it or on its right, and at the top left of a terminal with none to spare.
// The end-to-end tests and the benchmark read the board there and expect nothing beside it.
#include <string>
#include <vector>

#include "tests/e2e/PtySession.h"
#include "tests/e2e/ScreenModel.h"

// The rows and the columns before the board's first cell.
struct BoardPlace {
    int rows;
    int columns;
};
BoardPlace boardPlace(const PtySession& session);
// The codes of one of the board's rows (1 to 25) at the board's place in the terminal.
std::string boardRowCodes(const PtySession& session, int row);
// The whole terminal as it shows the board's rows at their place: every other cell blank.
std::vector<std::string> placedScreen(const PtySession& session,
                                      const std::vector<std::string>& board);
// The board's spans of cells as the terminal's.
std::vector<CellSpan> placedSpans(const PtySession& session, const std::vector<CellSpan>& spans);
