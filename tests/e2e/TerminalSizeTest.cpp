#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/GameSession.h"
#include "tests/e2e/HerdingScripts.h"

namespace {
constexpr int F2 = 2;
constexpr int F10 = 10;
constexpr int ShortRows = 24;

struct SizeCase {
    const char* name;
    int rows;
    int columns;
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

// The game in a terminal of this size: 80x24, the default size of most terminal windows, and a
// larger one, where the board stands centred.
PtySession sizedGame(const ScratchDir& dir, int rows, int columns) {
    PtyOptions options = gameOptions(dir);
    options.rows = rows;
    options.columns = columns;
    return PtySession(options);
}

class TerminalSizeTest : public ::testing::TestWithParam<SizeCase> {
  protected:
    TerminalSizeTest() { dir.write("elephant.led", texts.fileBytes()); }

    ScratchDir dir;
    const TextLinesFixture texts = TextLinesFixture::standard();
};

// The terminal plays the whole game with the board at its place and nothing beside it: the title's
// and the playfield's rows (1 to 24 of a 24-row terminal), a round won to its message, and F10's
// end with the screen erased, the cursor on row 2 as after the shell's clear, and the modes given
// back.
TEST_P(TerminalSizeTest, PlaysAWholeRound) {
    PtySession game = sizedGame(dir, GetParam().rows, GetParam().columns);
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
    EXPECT_EQ(
        screenDifference(std::vector<std::string>(game.rows(), std::string(game.columns(), ' ')),
                         game.screenCodes()),
        "")
        << game.dump();
    EXPECT_EQ(game.cursor().row, 2);
    EXPECT_EQ(game.cursor().column, 1);
    EXPECT_TRUE(game.cursor().visible);
    EXPECT_EQ(PtySession::modeDifference(game.modesBefore(), game.modes()), "");
    EXPECT_TRUE(game.audit().faults().empty()) << game.audit().faults().front();
}

// A fatal report stays where the board has it, the playfield above it readable, and the cursor
// goes to the terminal's first column on the row below the board's last text, inside the
// terminal.
TEST_P(TerminalSizeTest, FatalReportLeavesTheCursorBelowIt) {
    PtySession game = sizedGame(dir, GetParam().rows, GetParam().columns);
    ASSERT_TRUE(startRound(game, texts));
    game.write(PtySession::functionKey(F2));  // no Kuvon.log: "File not found"
    ASSERT_TRUE(endsWithStatusZero(game));

    const BoardPlace place = boardPlace(game);
    const int row = rowStartingWith(game, "File not found");
    ASSERT_NE(row, 0) << game.dump();
    EXPECT_TRUE(isReport(boardRowCodes(game, row), "File not found")) << game.dump();
    EXPECT_EQ(boardRowCodes(game, ShortRows - 2)
                  .substr(0, texts.lines[TextLinesFixture::FirstStatus].size()),
              texts.lines[TextLinesFixture::FirstStatus])
        << game.dump();
    int lastText = 0;
    for (int terminalRow = 1; terminalRow <= game.rows(); ++terminalRow) {
        if (game.rowCodes(terminalRow).find_first_not_of(' ') != std::string::npos) {
            lastText = terminalRow;
        }
    }
    EXPECT_GE(lastText, place.rows + row);
    EXPECT_EQ(game.cursor().row, std::min(lastText + 1, game.rows())) << game.dump();
    EXPECT_EQ(game.cursor().column, 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TerminalSizeTest,
                         ::testing::Values(SizeCase{"TwentyFourRows", ShortRows, 80},
                                           SizeCase{"Centred132x43", 43, 132}),
                         [](const auto& info) { return std::string(info.param.name); });

bool showsNotice(const PtySession& session, std::string_view size) {
    const std::string notice = "Please make this window at least 80 x " + std::string(size) + ".";
    const int row = (session.rows() + 1) / 2;
    const auto column = (session.columns() - static_cast<int>(notice.size())) / 2;
    return session.rowCodes(row) ==
           std::string(column, ' ') + notice +
               std::string(session.columns() - column - notice.size(), ' ');
}

// Below 24 rows the notice asks for 80 x 24 in the middle of the window while the game goes on,
// and the playfield comes back whole as soon as the window has 24 rows again.
TEST(TerminalHeightTest, FewerRowsShowTheNoticeUntilTwentyFourAgain) {
    ScratchDir dir;
    const auto texts = TextLinesFixture::standard();
    dir.write("elephant.led", texts.fileBytes());
    PtySession game = sizedGame(dir, ShortRows, 80);
    ASSERT_TRUE(startRound(game, texts));

    game.resize(ShortRows - 1, 80);
    ASSERT_TRUE(game.waitFor([](const PtySession& s) { return showsNotice(s, "24"); }))
        << game.dump();
    HerdModel model(texts.statusLines());
    model.press(Step::Left);
    game.write(PtySession::Left);

    game.resize(ShortRows, 80);
    game.forgetScreen();
    ASSERT_TRUE(showsPlayfield(game, model));
}

// A window grown past 80x25 has the board drawn whole again in its middle, where the round goes on;
// shrunk back it has the board at the top left again.
TEST(TerminalSizeChange, GrownWindowHasTheBoardInItsMiddle) {
    ScratchDir dir;
    const auto texts = TextLinesFixture::standard();
    dir.write("elephant.led", texts.fileBytes());
    PtySession game = sizedGame(dir, 25, 80);
    ASSERT_TRUE(startRound(game, texts));
    HerdModel model(texts.statusLines());

    game.resize(43, 132);
    game.forgetScreen();
    ASSERT_TRUE(showsPlayfield(game, model));
    ASSERT_EQ(boardPlace(game).rows, 9);
    ASSERT_EQ(boardPlace(game).columns, 26);
    model.press(Step::Left);
    game.write(PtySession::Left);
    ASSERT_TRUE(showsPlayfield(game, model));

    game.resize(25, 80);
    game.forgetScreen();
    model.press(Step::Up);
    game.write(PtySession::Up);
    ASSERT_TRUE(showsPlayfield(game, model));
}
}  // namespace
