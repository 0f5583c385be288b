#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/GameSession.h"

namespace {
constexpr int F4 = 4;

// The first round shows the pen, the herder and the four elephants where the start layout puts
// them, every cell light grey on black, the cursor hidden, on the terminal's main screen.
TEST(PlayfieldTest, FirstRoundShowsTheStartLayout) {
    ScratchDir dir;
    const auto texts = TextLinesFixture::shippedOrStandard();
    dir.write("elephant.led", texts.fileBytes());
    PtySession game(gameOptions(dir));
    ASSERT_TRUE(startRound(game, texts));

    struct Cells {
        int row;
        int column;
        std::string codes;
    };
    const std::vector<Cells> layout = {
        {8, 4, " \xCB\xCB\x3F "},                                            // elephant 0
        {20, 31, " \x40\xCB\xCB "},                                          // elephant 1
        {10, 58, " \xCB\xCB\x3F "},                                          // elephant 2
        {3, 39, " \x40\xCB\xCB "},                                           // elephant 3
        {9, 29, " \xC9\xCB\xCB\xCB\xCB\xBB     \xC9\xCB\xCB\xCB\xCB\xBB "},  // top wall, opening
        {10, 30, "\xBA               \xBA"},
        {12, 30, "\xBA         \xEB     \xBA"},  // the herder
        {13, 30, "\xBA               \xBA"},
        {14, 29, " \xCC\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xB9 "},
    };
    for (const auto& cells : layout) {
        EXPECT_EQ(game.rowCodes(cells.row).substr(cells.column - 1, cells.codes.size()),
                  cells.codes)
            << "row " << cells.row << "\n"
            << game.dump();
    }
    for (int row = 1; row <= game.rows(); ++row) {
        for (int column = 1; column <= game.columns(); ++column) {
            ASSERT_TRUE(game.greyOnBlack(row, column)) << "row " << row << ", column " << column;
        }
    }
    EXPECT_FALSE(game.cursor().visible);
    EXPECT_FALSE(game.usedAlternateScreen());
    EXPECT_TRUE(game.audit().faults().empty()) << game.audit().faults().front();
}

// The herder steps only onto blank cells: the pen's walls refuse a step, which changes nothing;
// Ctrl-C does not end the round; F4 puts the herder back where the round began.
TEST(PlayfieldTest, HerderStopsAtWallsAndF4StartsAgain) {
    ScratchDir dir;
    const auto texts = TextLinesFixture::standard();
    dir.write("elephant.led", texts.fileBytes());
    PtySession game(gameOptions(dir));
    ASSERT_TRUE(startRound(game, texts));

    // Nine steps to the left wall and one refused by it, up, right twice, down to the bottom wall
    // and one refused by it.
    const std::string keys =
        "LLLLLLLLL"
        "L"
        "U"
        "RR"
        "DD"
        "D";
    HerdModel model(texts.statusLines());
    for (const Step step : stepsOf(keys)) {
        model.press(step);
        game.write(arrowFor(step));
        ASSERT_TRUE(showsPlayfield(game, model));
    }
    EXPECT_EQ(model.herder(), (Piece{13, 33, 0}));
    EXPECT_EQ(game.cellAt(13, 33), 0xEB);
    EXPECT_EQ(game.cellAt(12, 40), ' ');

    game.write("\x03");
    model.press(Step::Up);
    game.write(PtySession::Up);
    ASSERT_TRUE(showsPlayfield(game, model));

    game.write(PtySession::functionKey(F4));
    ASSERT_TRUE(showsPlayfield(game, HerdModel(texts.statusLines())));
    EXPECT_EQ(game.cellAt(12, 33), ' ');
}

// A window smaller than the grid shows a notice instead of a cut playfield; once it is large
// enough again the whole grid comes back.
TEST(PlayfieldTest, SmallWindowShowsANoticeUntilTheGridFitsAgain) {
    ScratchDir dir;
    const auto texts = TextLinesFixture::standard();
    dir.write("elephant.led", texts.fileBytes());
    PtySession game(gameOptions(dir));
    ASSERT_TRUE(startRound(game, texts));

    game.resize(20, 60);
    const auto showsOnlyANotice = [](const PtySession& s) {
        bool text = false;
        for (int row = 1; row <= s.rows(); ++row) {
            const std::string codes = s.rowCodes(row);
            if (codes.find('\xBA') != std::string::npos) return false;  // a wall of the pen
            text = text || codes.find_first_not_of(' ') != std::string::npos;
        }
        return text;
    };
    ASSERT_TRUE(game.waitFor(showsOnlyANotice)) << game.dump();

    game.resize(25, 80);
    game.forgetScreen();
    ASSERT_TRUE(showsPlayfield(game, HerdModel(texts.statusLines())));
}
}  // namespace
