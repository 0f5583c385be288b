#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "game/Game.h"
#include "game/Pen.h"
#include "tests/game/Playfield.h"
#include "tests/support/FakeConsole.h"
#include "tests/support/FatalCatcher.h"

namespace {
constexpr std::int64_t Ms = 1'000'000;

// Terminal bytes of the keys the game knows.
const std::string Up = "\x1b[A";
const std::string Down = "\x1b[B";
const std::string Right = "\x1b[C";
const std::string Left = "\x1b[D";
const std::string F1 = "\x1bOP";
const std::string F2 = "\x1bOQ";
const std::string F3 = "\x1bOR";
const std::string F4 = "\x1bOS";
const std::string F10 = "\x1b[21~";

// 28 lines: the title, its prompt, the result message, the status lines and one
// never shown.
std::string fixtureTexts() {
    std::string out;
    for (int index = 0; index < 22; ++index) out += "title " + std::to_string(index) + "\r\n";
    out +=
        "press space\r\nAll penned!\r\nstatus one\r\nstatus two\r\nstatus "
        "three\r\nunused\r\n";
    return out;
}

class GameTest : public ::testing::Test, protected FakeConsole {
  protected:
    GameTest() {
        fileSystem.write("elephant.led", fixtureTexts());
        game.prepare();
    }
    ~GameTest() override { console.shutDown(TerminationKind::Normal); }

    // Keys that arrive at given instants, one per read: a wait of the console
    // ends when the next key arrives or at its deadline, and the clock moves on
    // to that moment.
    void typeAt(std::int64_t atNs, std::string bytes) {
        if (schedule.empty()) {
            terminal.setReadHook([this](std::int64_t deadlineNs) {
                const std::int64_t now = monotonic.nowNs();
                if (!schedule.empty() && schedule.front().first <= std::max(deadlineNs, now)) {
                    monotonic.setNs(std::max(schedule.front().first, now));
                    terminal.queueInput(std::move(schedule.front().second));
                    schedule.pop_front();
                } else if (deadlineNs > now) {
                    monotonic.setNs(deadlineNs);
                }
            });
        }
        schedule.emplace_back(atNs, std::move(bytes));
    }
    // One pass with one key waiting (none for an empty text).
    GameState passWith(const std::string& bytes) {
        if (!bytes.empty()) terminal.queueInput(bytes);
        return game.pass();
    }
    // Moves a piece on the screen and in its record.
    void moveHerder(int row, int column) {
        Player& herder = game.player();
        drawAt(console.screen, herder.row, herder.column, " ");
        herder.row = static_cast<std::int16_t>(row);
        herder.column = static_cast<std::int16_t>(column);
        drawAt(console.screen, row, column, HerderGlyph);
    }
    void moveElephant(int index, int row, int column) {
        Elephant& elephant = game.herd().elephants[index];
        drawAt(console.screen, elephant.row, elephant.column, "   ");
        elephant.row = static_cast<std::int16_t>(row);
        elephant.column = static_cast<std::int16_t>(column);
        drawAt(console.screen, row, column, ElephantGlyphs[elephant.facing]);
    }
    std::string cells(int row, int column, int count) const {
        std::string out;
        for (int c = column; c < column + count; ++c) {
            out += static_cast<char>(console.screen.grid().at(row, c).code);
        }
        return out;
    }

    Game game{console};
    std::deque<std::pair<std::int64_t, std::string>> schedule;
};

// Each pass first draws the minutes and seconds since the round began at row 1,
// column 74; the round start resets them, and after 59:59 they read 00:00
// again.
TEST_F(GameTest, TimerCountsFromTheRoundStart) {
    monotonic.advanceNs(5000 * Ms);
    game.beginRound();
    EXPECT_EQ(cells(1, 74, 5), "     ");
    const std::vector<std::pair<std::int64_t, std::string>> steps = {
        {0, "00:00"},           {499 * Ms, "00:00"},
        {1 * Ms, "00:01"},      {59 * 60'000 * Ms, "59:01"},
        {58'000 * Ms, "59:59"}, {1000 * Ms, "00:00"},
    };
    for (const auto& [advance, shown] : steps) {
        monotonic.advanceNs(advance);
        EXPECT_EQ(passWith(""), GameState::Playing);
        EXPECT_EQ(cells(1, 74, 5), shown);
    }
    game.beginRound();
    EXPECT_EQ(passWith(""), GameState::Playing);
    EXPECT_EQ(cells(1, 74, 5), "00:00");
}

// An arrow moves the herder one cell in its pass; the herder can't step onto
// the timer.
TEST_F(GameTest, ArrowsMoveTheHerder) {
    game.beginRound();
    const std::vector<std::pair<std::string, std::pair<int, int>>> steps = {
        {Up, {11, 40}}, {Left, {11, 39}}, {Down, {12, 39}}, {Right, {12, 40}}, {Up, {11, 40}},
    };
    for (const auto& [bytes, where] : steps) {
        EXPECT_EQ(passWith(bytes), GameState::Playing);
        EXPECT_EQ(game.player().row, where.first);
        EXPECT_EQ(game.player().column, where.second);
        EXPECT_EQ(cells(where.first, where.second, 1), "\xEB");
    }
    moveHerder(2, 76);
    passWith("");
    EXPECT_EQ(passWith(Up), GameState::Playing);
    EXPECT_EQ(game.player().row, 2);
}

// A pass that reads one of the five function-key texts ends with its state and
// moves nothing; every other key, and no key, lets the elephants flee.
TEST_F(GameTest, FunctionKeyPassesMoveNothing) {
    const std::vector<std::pair<std::string, GameState>> cases = {
        {F1, GameState::BackToTitle}, {F2, GameState::DeleteLogAndHandOver},
        {F3, GameState::HandOver},    {F4, GameState::NewRound},
        {F10, GameState::Quit},       {"\xE2\x95\x9A", GameState::BackToTitle},
        {"", GameState::Playing},     {"x", GameState::Playing},
        {" ", GameState::Playing},    {"\x1b[H", GameState::Playing},
    };
    for (const auto& [bytes, state] : cases) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        game.beginRound();
        // Elephant 3 within reach, straight below the herder: a flee step moves it
        // down.
        moveHerder(2, 41);
        const Elephant before = game.herd().elephants[3];
        EXPECT_EQ(passWith(bytes), state);
        const bool fled = game.herd().elephants[3].row != before.row;
        EXPECT_EQ(fled, state == GameState::Playing);
        EXPECT_EQ(game.player().row, 2);
    }
}

// The round ends in the very pass in which the fourth elephant enters the pen,
// with the state AllPenned; the timer keeps the value drawn at the start of
// that pass.
TEST_F(GameTest, RoundDrivenToAllPenned) {
    game.beginRound();
    moveElephant(0, 10, 31);
    moveElephant(1, 12, 31);
    moveElephant(2, 13, 41);
    moveElephant(3, 8, 37);
    moveHerder(3, 38);
    EXPECT_EQ(passWith(""), GameState::Playing);  // out of reach: five rows apart
    EXPECT_EQ(game.herd().elephants[3].row, 8);
    EXPECT_EQ(passWith(Down),
              GameState::Playing);  // the herder comes near: into the opening
    EXPECT_EQ(game.herd().elephants[3].row, 9);
    EXPECT_EQ(passWith(""), GameState::Playing);  // five rows apart again
    monotonic.advanceNs(1500 * Ms);
    EXPECT_EQ(passWith(Down), GameState::AllPenned);
    EXPECT_EQ(game.herd().elephants[3].row, 10);
    EXPECT_EQ(game.state, GameState::AllPenned);
    EXPECT_EQ(cells(1, 74, 5), "00:02");
    EXPECT_EQ(cells(10, 37, 3), std::string(ElephantGlyphs[0]));
}

// The end-of-round wait takes and ignores every key but the five function keys,
// arrows included.
TEST_F(GameTest, WaitForChoiceIgnoresOtherKeys) {
    game.beginRound();
    const std::vector<std::pair<std::string, GameState>> choices = {
        {F1, GameState::BackToTitle}, {F2, GameState::DeleteLogAndHandOver},
        {F3, GameState::HandOver},    {F4, GameState::NewRound},
        {F10, GameState::Quit},
    };
    for (const auto& [bytes, state] : choices) {
        for (const std::string& ignored :
             {Up, Down, Left, Right, std::string("x"), std::string(" ")}) {
            terminal.queueInput(ignored);
        }
        terminal.queueInput(bytes);
        const ScreenGrid before = console.screen.grid();
        EXPECT_EQ(game.waitForChoice(), state);
        EXPECT_EQ(terminal.pendingInput(), 0u);
        EXPECT_EQ(differences(before, console.screen.grid()), "");
        EXPECT_EQ(game.player().row, 12);
        EXPECT_EQ(game.player().column, 40);
    }
}

// A won round shows the result message on row 12 and waits; F4 then returns for
// a round start.
TEST_F(GameTest, AllPennedShowsTheResultAndWaits) {
    game.beginRound();
    terminal.queueInput(Up);
    terminal.queueInput(F4);
    game.dispatch(GameState::AllPenned);
    EXPECT_EQ(cells(12, 35, 11), "All penned!");
    EXPECT_EQ(game.player().row, 12);
    EXPECT_EQ(terminal.pendingInput(), 0u);
}

// F10 clears the screen and ends the program with status 0; F3 hands over to
// the sibling program; F2 deletes its log first, and without the log ends in
// "File not found" with no hand-over.
TEST_F(GameTest, DispatchEndsTheProgram) {
    game.beginRound();
    EXPECT_THROW(game.dispatch(GameState::Quit), ProcessExited);
    EXPECT_EQ(process.exits(), std::vector<int>{0});
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(cells(row, 1, 80), std::string(80, ' '));
}

TEST_F(GameTest, DispatchHandsOver) {
    fileSystem.write("kuvon.exe", "#!/bin/sh\n", true);
    game.beginRound();
    EXPECT_THROW(game.dispatch(GameState::HandOver), ProcessReplaced);
    ASSERT_EQ(process.replacements().size(), 1u);

    console.start();
    fileSystem.write("Kuvon.log", "log");
    EXPECT_THROW(game.dispatch(GameState::DeleteLogAndHandOver), ProcessReplaced);
    EXPECT_FALSE(fileSystem.exists("Kuvon.log"));
    EXPECT_EQ(process.replacements().size(), 2u);

    console.start();
    EXPECT_THROW(game.dispatch(GameState::DeleteLogAndHandOver), ProcessExited);
    EXPECT_EQ(process.replacements().size(), 2u);
    std::string shown;
    for (int row = 1; row <= 24; ++row) shown += cells(row, 1, 80);
    EXPECT_NE(shown.find("File not found at address "), std::string::npos);
}

// From the start: the title screen, a space typed after it starts the round,
// and F1 in the round goes back to the title, whose space starts a fresh round;
// F10 ends the program.
class GameStartTest : public GameTest {
  protected:
    void SetUp() override {}
};

TEST_F(GameStartTest, StartRunsTitleRoundsAndEnd) {
    const std::int64_t t0 = monotonic.nowNs();
    typeAt(t0, " ");  // typed before the title stood: drained
    typeAt(t0 + 100 * Ms, " ");
    typeAt(t0 + 200 * Ms, Up);
    typeAt(t0 + 300 * Ms, F1);
    typeAt(t0 + 400 * Ms, " ");
    typeAt(t0 + 500 * Ms, F10);
    EXPECT_THROW(game.start(), ProcessExited);
    EXPECT_TRUE(schedule.empty());
    EXPECT_EQ(process.exits(), std::vector<int>{0});
    EXPECT_EQ(game.state, GameState::Quit);
    // The second round started afresh: the herder is back where every round
    // begins.
    EXPECT_EQ(game.player().row, 12);
    EXPECT_EQ(game.player().column, 40);
}
}  // namespace

namespace {
// A break in a round only silences the music: the next poll reads code 3, which the round
// ignores like any other key, and the round goes on.
TEST_F(GameTest, BreakInARoundIsIgnored) {
    game.beginRound();
    passWith(Up);
    console.breakMark.set();
    EXPECT_EQ(passWith(""), GameState::Playing);
    EXPECT_EQ(game.key, KeyString(1, '\x03'));
    EXPECT_EQ(passWith(Up), GameState::Playing);
    EXPECT_EQ(game.player().row, 10);
    EXPECT_TRUE(process.exits().empty());
}

// A break that comes while the program starts is still pending when the title's tunes are
// queued: the program ends with the break report on a row of its own, and no title is shown.
TEST_F(GameStartTest, BreakBeforeTheTitleEndsWithTheBreakReport) {
    console.breakMark.set();
    EXPECT_THROW(game.start(), ProcessExited);
    EXPECT_EQ(process.exits(), std::vector<int>{0});
    EXPECT_EQ(cells(1, 1, 7), "       ");
    EXPECT_EQ(cells(2, 1, 8), "*Break* ");
    EXPECT_EQ(cells(3, 1, 7), "       ");
    EXPECT_EQ(console.terminationKind(), TerminationKind::Reported);
    EXPECT_TRUE(console.screen.cursor().visible);
}
}  // namespace
