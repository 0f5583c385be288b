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

namespace {
struct ColourEnding {
    const char* name;
    int key;                    // the function key that ends the game
    bool ownColoursEverywhere;  // else every cell keeps the game's grey on black
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const ColourEnding& c, std::ostream* os) { *os << c.name; }

class ExitColoursTest : public ::testing::TestWithParam<ColourEnding> {};

// At the end the blank screen that F10 leaves is erased in the terminal's own colours, so a
// terminal whose background is not black gets it back; a screen left with text on it, a fatal
// report over the playfield, keeps every cell in the game's grey on black. (The standard error,
// which names the missing file after the report, goes elsewhere here.)
TEST_P(ExitColoursTest, EndLeavesTheRightColours) {
    const ColourEnding& ending = GetParam();
    ScratchDir dir;
    ScratchDir away;
    const auto texts = TextLinesFixture::standard();
    dir.write("elephant.led", texts.fileBytes());
    PtyOptions options = gameOptions(dir);
    options.standardError = away.path() / "stderr";
    PtySession game(options);
    ASSERT_TRUE(startRound(game, texts));
    game.write(PtySession::functionKey(ending.key));
    ASSERT_TRUE(endsWithStatusZero(game));
    int wrong = 0;
    for (int row = 1; row <= game.rows(); ++row) {
        for (int column = 1; column <= game.columns(); ++column) {
            const bool right = ending.ownColoursEverywhere ? game.ownColours(row, column)
                                                           : game.greyOnBlack(row, column);
            if (!right && ++wrong == 1) ADD_FAILURE() << "row " << row << ", column " << column;
        }
    }
    EXPECT_EQ(wrong, 0) << game.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ExitColoursTest,
    ::testing::Values(ColourEnding{"F10", F10, true},
                      // F2 without the sibling's log: the fatal report "File not found".
                      ColourEnding{"FatalReport", F2, false}),
    [](const ::testing::TestParamInfo<ColourEnding>& info) {
        return std::string(info.param.name);
    });
}  // namespace
