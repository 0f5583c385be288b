#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "tests/e2e/GameSession.h"
#include "tests/e2e/HerdingScripts.h"

namespace {
constexpr int F4 = 4;

bool penned(const Piece& elephant) {
    return elephant.row >= 10 && elephant.row <= 13 && elephant.column >= 31 &&
           elephant.column <= 43;
}

// Sends each key once the screen has settled after the one before, and checks that the game's
// screen, flights of elephants included, comes to rest exactly where the model's does.
::testing::AssertionResult herd(PtySession& game, HerdModel& model, std::string_view keys,
                                bool& won) {
    int index = 0;
    for (const Step step : stepsOf(keys)) {
        won = model.press(step);
        game.write(arrowFor(step));
        // A won round's screen carries the result message, which is the caller's to add.
        if (won) return ::testing::AssertionSuccess();
        auto shown = showsPlayfield(game, model);
        if (!shown) return shown << "after key " << index << " of " << keys;
        ++index;
    }
    return ::testing::AssertionSuccess();
}

// An elephant the herder drives before it enters the pen through the opening in the top wall,
// and the pen's walls then hold it.
TEST(RoundTest, ElephantIsPushedIntoThePenThroughTheOpening) {
    ScratchDir dir;
    const auto texts = TextLinesFixture::standard();
    dir.write("elephant.led", texts.fileBytes());
    PtySession game(gameOptions(dir));
    ASSERT_TRUE(startRound(game, texts));

    HerdModel model(texts.statusLines());
    bool won = false;
    ASSERT_TRUE(herd(game, model, ElephantThreeIn, won));
    ASSERT_FALSE(won);
    const Piece elephant = model.elephants()[3];
    ASSERT_TRUE(penned(elephant));
    EXPECT_EQ(game.rowCodes(elephant.row).substr(elephant.column - 1, 3), "\x40\xCB\xCB");
    EXPECT_EQ(game.cellAt(elephant.row, 30), 0xBA);
    EXPECT_EQ(game.cellAt(elephant.row, 46), 0xBA);
}

// A round is won in the pass in which the last elephant enters the pen: the result message stands
// on row 12, an arrow then changes nothing, and F4 starts the next round with the timer at 00:00.
TEST(RoundTest, ScriptedRoundIsWonAndWaitsForAFunctionKey) {
    ScratchDir dir;
    const auto texts = TextLinesFixture::standard();
    dir.write("elephant.led", texts.fileBytes());
    PtySession game(gameOptions(dir));
    ASSERT_TRUE(startRound(game, texts));

    HerdModel model(texts.statusLines());
    bool won = false;
    for (std::size_t part = 0; part < std::size(WinningRound); ++part) {
        ASSERT_TRUE(herd(game, model, WinningRound[part], won)) << "part " << part;
        ASSERT_EQ(won, part + 1 == std::size(WinningRound)) << "part " << part;
    }
    model.showResult(texts.lines[TextLinesFixture::Result]);
    ASSERT_TRUE(showsPlayfield(game, model));

    // An arrow in the wait: once the game has read it, a stop and a continue redraw the whole grid,
    // which must be the won round's as it was.
    game.write(PtySession::Left);
    ASSERT_TRUE(game.waitFor([](const PtySession& s) { return s.pendingInput() == 0; }));
    game.signal(SIGTSTP);
    ASSERT_TRUE(game.waitStopped());
    game.forgetScreen();
    game.signal(SIGCONT);
    ASSERT_TRUE(showsPlayfield(game, model));

    game.write(PtySession::functionKey(F4));
    ASSERT_TRUE(showsPlayfield(game, HerdModel(texts.statusLines())));
    EXPECT_TRUE(timerReads(game, "00:00")) << game.dump();
    EXPECT_TRUE(game.audit().faults().empty()) << game.audit().faults().front();
}
}  // namespace
