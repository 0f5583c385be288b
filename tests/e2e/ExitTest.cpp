#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/GameSession.h"

namespace {
constexpr int F2 = 2;
constexpr int F10 = 10;

struct Ending {
    const char* name;
    std::function<void(PtySession&)> end;
};

class ExitTest : public ::testing::TestWithParam<Ending> {};

// Every end of a round, by a key, a signal or a fatal report, leaves the terminal's modes exactly
// as they were before the start, the cursor shown, and the exit status 0.
TEST_P(ExitTest, TerminalIsGivenBackAsItWas) {
    const Ending& ending = GetParam();
    ScratchDir dir;
    const auto texts = TextLinesFixture::standard();
    dir.write("elephant.led", texts.fileBytes());
    PtySession game(gameOptions(dir));
    ASSERT_TRUE(startRound(game, texts));
    ASSERT_FALSE(game.cursor().visible);
    ASSERT_NE(PtySession::modeDifference(game.modesBefore(), game.modes()), "");
    ending.end(game);
    ASSERT_TRUE(endsWithStatusZero(game));
    EXPECT_EQ(PtySession::modeDifference(game.modesBefore(), game.modes()), "");
    EXPECT_TRUE(game.cursor().visible);
    EXPECT_FALSE(game.usedAlternateScreen());
    EXPECT_TRUE(game.audit().faults().empty()) << game.audit().faults().front();
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ExitTest,
    ::testing::Values(
        Ending{"F10", [](PtySession& game) { game.write(PtySession::functionKey(F10)); }},
        Ending{"SIGTERM", [](PtySession& game) { game.signal(SIGTERM); }},
        Ending{"SIGHUP", [](PtySession& game) { game.signal(SIGHUP); }},
        Ending{"SIGQUIT", [](PtySession& game) { game.signal(SIGQUIT); }},
        // F2 without the sibling's log: the fatal report "File not found".
        Ending{"FatalReport", [](PtySession& game) { game.write(PtySession::functionKey(F2)); }}),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

// F10 clears the screen and ends the program with the cursor visible on row 2, column 1, where
// the prompt of whoever started the game will stand.
TEST(ExitTest, F10LeavesAClearedScreenWithTheCursorOnRowTwo) {
    ScratchDir dir;
    const auto texts = TextLinesFixture::standard();
    dir.write("elephant.led", texts.fileBytes());
    PtySession game(gameOptions(dir));
    ASSERT_TRUE(startRound(game, texts));
    game.write(PtySession::functionKey(F10));
    ASSERT_TRUE(endsWithStatusZero(game));
    EXPECT_EQ(screenDifference(ScreenModel().shown(), game.screenCodes()), "") << game.dump();
    EXPECT_EQ(game.cursor().row, 2);
    EXPECT_EQ(game.cursor().column, 1);
    EXPECT_TRUE(game.cursor().visible);
}
}  // namespace
