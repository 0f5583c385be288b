#include "tests/e2e/GameSession.h"

#include <sys/wait.h>

namespace {
bool isDigit(std::uint8_t code) { return code >= '0' && code <= '9'; }
}  // namespace

::testing::AssertionResult showsScreen(PtySession& session,
                                       const std::vector<std::string>& expected,
                                       const std::vector<CellSpan>& ignored,
                                       std::chrono::milliseconds timeout) {
    const bool shown = session.waitFor(
        [&](const PtySession& s) {
            return screenDifference(expected, s.screenCodes(), ignored).empty();
        },
        timeout);
    if (shown) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the screen did not come out as expected:\n"
           << screenDifference(expected, session.screenCodes(), ignored) << session.dump()
           << (session.running() ? "" : "(the program has ended)\n");
}

bool timerReads(const PtySession& session, std::string_view time) {
    const auto row = session.rowCodes(HerdModel::Timer.row);
    return row.substr(HerdModel::Timer.firstColumn - 1, time.size()) == time;
}

::testing::AssertionResult showsPlayfield(PtySession& session, const HerdModel& model) {
    auto result = showsScreen(session, model.screen().shown(), {HerdModel::Timer});
    if (!result) return result;
    const auto row = session.rowCodes(HerdModel::Timer.row);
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
    if (!status) return ::testing::AssertionFailure() << "the program did not end\n" << session.dump();
    if (WIFEXITED(*status) && WEXITSTATUS(*status) == 0) return ::testing::AssertionSuccess();
    if (WIFEXITED(*status)) {
        return ::testing::AssertionFailure() << "exit status " << WEXITSTATUS(*status);
    }
    if (WIFSIGNALED(*status)) {
        return ::testing::AssertionFailure() << "ended by signal " << WTERMSIG(*status);
    }
    return ::testing::AssertionFailure() << "wait status " << *status;
}

::testing::AssertionResult startRound(PtySession& session, const TextLinesFixture& texts) {
    auto title = showsScreen(session, titleScreen(texts));
    if (!title) return title;
    session.write(" ");
    return showsPlayfield(session, HerdModel(texts.statusLines()));
}
