#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/GameSession.h"
#include "tests/e2e/HerdingScripts.h"

namespace {
constexpr int F2 = 2;
constexpr int F10 = 10;
constexpr int ShortRows = 24;

// The game in a terminal of 80 columns and 24 rows, the default size of most terminal windows;
// its standard error in the file, where one is given.
PtySession shortGame(const ScratchDir& dir, const std::filesystem::path& standardError = {}) {
    PtyOptions options = gameOptions(dir);
    options.rows = ShortRows;
    options.standardError = standardError;
    return PtySession(options);
}

bool showsNotice(const PtySession& session, std::string_view size) {
    return session.rowCodes(1).find(size) != std::string::npos;
}

// A terminal of 24 rows plays the whole game: the title's and the playfield's rows 1 to 24, a
// round won to its message, and F10's end with the cursor on row 2 and the modes given back.
TEST(TerminalHeightTest, TwentyFourRowsPlayAWholeRound) {
    ScratchDir dir;
    const auto texts = TextLinesFixture::standard();
    dir.write("elephant.led", texts.fileBytes());
    PtySession game = shortGame(dir);
    ASSERT_TRUE(startRound(game, texts));

    HerdModel model(texts.statusLines());
    for (const std::string_view part : WinningRound) {
        for (const Step step : stepsOf(part)) {
            const bool won = model.press(step);
            game.write(arrowFor(step));
            if (won) break;
            ASSERT_TRUE(showsPlayfield(game, model));
        }
    }
    ASSERT_TRUE(model.allPenned());
    model.showResult(texts.lines[TextLinesFixture::Result]);
    ASSERT_TRUE(showsPlayfield(game, model));

    game.write(PtySession::functionKey(F10));
    ASSERT_TRUE(endsWithStatusZero(game));
    EXPECT_EQ(screenDifference(std::vector<std::string>(ShortRows, std::string(80, ' ')),
                               game.screenCodes()),
              "")
        << game.dump();
    EXPECT_EQ(game.cursor().row, 2);
    EXPECT_TRUE(game.cursor().visible);
    EXPECT_EQ(PtySession::modeDifference(game.modesBefore(), game.modes()), "");
    EXPECT_TRUE(game.audit().faults().empty()) << game.audit().faults().front();
}

// A fatal report on a 24-row terminal leaves the cursor below the report and inside the terminal,
// with the report and the playfield above it readable. (The standard error, which names the
// missing file after the report, goes elsewhere here.)
TEST(TerminalHeightTest, FatalReportLeavesTheCursorInsideTwentyFourRows) {
    ScratchDir dir;
    ScratchDir away;
    const auto texts = TextLinesFixture::standard();
    dir.write("elephant.led", texts.fileBytes());
    PtySession game = shortGame(dir, away.path() / "stderr");
    ASSERT_TRUE(startRound(game, texts));
    game.write(PtySession::functionKey(F2));  // no Kuvon.log: "File not found"
    ASSERT_TRUE(endsWithStatusZero(game));

    const int row = rowStartingWith(game, "File not found");
    ASSERT_NE(row, 0) << game.dump();
    EXPECT_TRUE(isReport(game.rowCodes(row), "File not found")) << game.dump();
    EXPECT_GT(game.cursor().row, row);
    EXPECT_LE(game.cursor().row, ShortRows);
    EXPECT_EQ(game.cursor().column, 1);
    EXPECT_EQ(
        game.rowCodes(ShortRows - 2).substr(0, texts.lines[TextLinesFixture::FirstStatus].size()),
        texts.lines[TextLinesFixture::FirstStatus])
        << game.dump();
}

// Below 24 rows the notice asks for 80 x 24 while the game goes on, and the playfield comes back
// whole as soon as the window has 24 rows again.
TEST(TerminalHeightTest, FewerRowsShowTheNoticeUntilTwentyFourAgain) {
    ScratchDir dir;
    const auto texts = TextLinesFixture::standard();
    dir.write("elephant.led", texts.fileBytes());
    PtySession game = shortGame(dir);
    ASSERT_TRUE(startRound(game, texts));

    game.resize(ShortRows - 1, 80);
    ASSERT_TRUE(game.waitFor([](const PtySession& s) { return showsNotice(s, "80 x 24"); }))
        << game.dump();
    HerdModel model(texts.statusLines());
    model.press(Step::Left);
    game.write(PtySession::Left);

    game.resize(ShortRows, 80);
    game.forgetScreen();
    ASSERT_TRUE(showsPlayfield(game, model));
}
}  // namespace
