/*
 * Maps board coordinates to terminal coordinates. Each function takes the offsets from boardPlace
 * at the session's current size, so a result is outdated once the terminal is resized.
 */
#include "tests/e2e/BoardPlace.h"

#include <algorithm>

BoardPlace boardPlace(const PtySession& session) {
    // At 30 rows by 100 columns this gives 2 and 10; a terminal smaller than the board would give
    // negative offsets, hence the clamp to 0.
    return BoardPlace{std::max(0, (session.rows() - ScreenModel::Rows) / 2),
                      std::max(0, (session.columns() - ScreenModel::Columns) / 2)};
}

std::string boardRowCodes(const PtySession& session, int row) {
    const BoardPlace place = boardPlace(session);
    // Rows count from 1 here, so with 2 rows before the board its row 1 is terminal row 3.
    return session.rowCodes(place.rows + row)
        .substr(static_cast<std::size_t>(place.columns), ScreenModel::Columns);
}

std::vector<std::string> placedScreen(const PtySession& session,
                                      const std::vector<std::string>& board) {
    const BoardPlace place = boardPlace(session);
    const auto columns = static_cast<std::size_t>(session.columns());
    std::vector<std::string> screen(static_cast<std::size_t>(session.rows()),
                                    std::string(columns, ' '));
    for (std::size_t row = 0; row < board.size(); ++row) {
        const std::size_t at = static_cast<std::size_t>(place.rows) + row;
        if (at >= screen.size()) break;
        const std::size_t room = columns - static_cast<std::size_t>(place.columns);
        // Both lengths are cut to the room left, so the row keeps the terminal's width.
        screen[at].replace(static_cast<std::size_t>(place.columns),
                           std::min(room, board[row].size()), board[row].substr(0, room));
    }
    return screen;
}

std::vector<CellSpan> placedSpans(const PtySession& session, const std::vector<CellSpan>& spans) {
    const BoardPlace place = boardPlace(session);
    std::vector<CellSpan> placed;
    placed.reserve(spans.size());
    for (const CellSpan& span : spans) {
        // Spans are only shifted, not clipped to the terminal as placedScreen clips rows.
        placed.push_back(CellSpan{place.rows + span.row, place.columns + span.firstColumn,
                                  place.columns + span.lastColumn});
    }
    return placed;
}
