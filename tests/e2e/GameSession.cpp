/*
 * Turns a game run in a pseudo-terminal into pass or fail answers that say what went wrong. The
 * screen checks first move the expected board to its place in the terminal, then wait until the
 * received cells match. A round is started by waiting for the title, sending a key and waiting for
 * the playfield, each step relying on the one before. The other checks read the board's rows as
 * they stand or wait for the process to end.
 */
#include "tests/e2e/GameSession.h"

#include <sys/wait.h>

#include <algorithm>

namespace {
bool isDigit(std::uint8_t code) { return code >= '0' && code <= '9'; }
}  // namespace

::testing::AssertionResult showsScreen(PtySession& session,
                                       const std::vector<std::string>& expected,
                                       const std::vector<CellSpan>& ignored,
                                       std::chrono::milliseconds timeout) {
    const std::vector<std::string> rows = placedScreen(session, expected);
    const std::vector<CellSpan> spans = placedSpans(session, ignored);
    // The comparison is repeated on the session's current screen until no difference is left or
    // the timeout passes, so half-drawn screens on the way do no harm.
    const bool shown = session.waitFor(
        [&](const PtySession& s) { return screenDifference(rows, s.screenCodes(), spans).empty(); },
        timeout);
    if (shown) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the screen did not come out as expected:\n"
           << screenDifference(rows, session.screenCodes(), spans) << session.dump()
           << (session.running() ? "" : "(the program has ended)\n");
}

bool timerReads(const PtySession& session, std::string_view time) {
    const auto row = boardRowCodes(session, HerdModel::Timer.row);
    // Columns count from 1 and string positions from 0, so column 74 is position 73.
    return row.substr(HerdModel::Timer.firstColumn - 1, time.size()) == time;
}

::testing::AssertionResult showsPlayfield(PtySession& session, const HerdModel& model) {
    // The timer's digits are not modelled, so its cells are left out here and only their form,
    // such as 12:34, is checked afterwards.
    auto result = showsScreen(session, model.screen().shown(), {HerdModel::Timer});
    if (!result) return result;
    const auto row = boardRowCodes(session, HerdModel::Timer.row);
    const auto timer = row.substr(HerdModel::Timer.firstColumn - 1, 5);
    const auto code = [&](int at) { return static_cast<std::uint8_t>(timer[at]); };
    if (isDigit(code(0)) && isDigit(code(1)) && timer[2] == ':' && isDigit(code(3)) &&
        isDigit(code(4))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no time in the timer's cells: " << glyphText(timer);
}

::testing::AssertionResult endsWithStatusZero(PtySession& session) {
    const auto status = session.waitExit();
    if (!status)
        return ::testing::AssertionFailure() << "the program did not end\n" << session.dump();
    if (WIFEXITED(*status) && WEXITSTATUS(*status) == 0) return ::testing::AssertionSuccess();
    if (WIFEXITED(*status)) {
        return ::testing::AssertionFailure() << "exit status " << WEXITSTATUS(*status);
    }
    if (WIFSIGNALED(*status)) {
        return ::testing::AssertionFailure() << "ended by signal " << WTERMSIG(*status);
    }
    return ::testing::AssertionFailure() << "wait status " << *status;
}

bool isReport(std::string_view row, std::string_view message) {
    constexpr std::string_view AtAddress = " at address ";
    constexpr std::size_t HalfDigits = 4;
    if (!row.starts_with(message)) return false;
    row.remove_prefix(message.size());
    if (!row.starts_with(AtAddress)) return false;
    row.remove_prefix(AtAddress.size());
    const auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    // The size is tested first, so that the colon's position exists. In 01AB:23CD the colon is at
    // 4 and the digits at 0 to 3 and 5 to 8; text after these nine characters is allowed.
    if (row.size() < 2 * HalfDigits + 1 || row[HalfDigits] != ':') return false;
    for (std::size_t at = 0; at < 2 * HalfDigits + 1; ++at) {
        if (at != HalfDigits && !isHex(row[at])) return false;
    }
    return true;
}

int rowStartingWith(const PtySession& session, std::string_view text) {
    // Rows of the board that fall below a shorter terminal's last row are not read.
    const int rows = std::min(ScreenModel::Rows, session.rows() - boardPlace(session).rows);
    for (int row = 1; row <= rows; ++row) {
        if (boardRowCodes(session, row).starts_with(text)) return row;
    }
    return 0;
}

::testing::AssertionResult startRound(PtySession& session, const TextLinesFixture& texts) {
    auto title = showsScreen(session, titleScreen(texts));
    if (!title) return title;
    // The key goes out only once the title is seen.
    session.write(" ");
    return showsPlayfield(session, HerdModel(texts.statusLines()));
}
