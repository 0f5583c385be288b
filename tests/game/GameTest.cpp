#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/KeyCodes.h"
#include "console/ProcessControl.h"
#include "console/Units.h"
#include "game/Game.h"
#include "game/Pen.h"
#include "tests/e2e/HerdingScripts.h"
#include "tests/game/Playfield.h"
#include "tests/support/FakeConsole.h"
#include "tests/support/FatalCatcher.h"

namespace {
constexpr std::int64_t Ms = NanosecondsPerMillisecond;

// The keys the game knows, as the keyboard delivers them.
constexpr KeyPair Space{' ', 0x39};
constexpr KeyPair LetterX{'x', 0x2D};
constexpr KeyPair Home = extendedPair(0x47);
constexpr KeyPair Up = extendedPair(Arrows.up);
constexpr KeyPair Down = extendedPair(Arrows.down);
constexpr KeyPair Left = extendedPair(Arrows.left);
constexpr KeyPair Right = extendedPair(Arrows.right);
constexpr KeyPair F1 = extendedPair(ScanCode::functionKey(1));
constexpr KeyPair F2 = extendedPair(ScanCode::functionKey(2));
constexpr KeyPair F3 = extendedPair(ScanCode::functionKey(3));
constexpr KeyPair F4 = extendedPair(ScanCode::functionKey(4));
constexpr KeyPair F10 = extendedPair(ScanCode::functionKey(10));
constexpr std::nullopt_t NoKey = std::nullopt;

// Polls after a herding key, enough for every elephant in flight to come to rest: one flees a cell
// a pass and is out of reach after at most 8.
constexpr int SettlingPolls = 20;

// Thrown when a poll asks for more than the script holds, so that a wait that never ends fails.
struct ScriptEnded {};

// 28 lines: the title, its prompt, the result message, the status lines and one never shown.
std::string fixtureTexts() {
    std::string out;
    for (int index = 0; index < 22; ++index) out += "title " + std::to_string(index) + "\r\n";
    out +=
        "press space\r\nAll penned!\r\nstatus one\r\nstatus two\r\nstatus "
        "three\r\nunused\r\n";
    return out;
}

// The real game over a started console on the null host.
class GameTest : public ::testing::Test, protected FakeConsole {
  protected:
    GameTest() {
        files.write("elephant.led", fixtureTexts());
        keys.onUsedUp([] { throw ScriptEnded{}; });
        game.prepare();
    }
    ~GameTest() override { console.shutDown(TerminationKind::Normal); }

    // One pass with one key waiting, or none.
    GameState passWith(std::optional<KeyPair> key) {
        keys.queue({key});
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
    // The herding keys of a script ("U", "D", "L", "R"), each followed by polls that let the herd
    // settle.
    void herd(std::string_view moves) {
        for (char move : moves) {
            switch (move) {
                case 'U':
                    keys.type(Up);
                    break;
                case 'D':
                    keys.type(Down);
                    break;
                case 'L':
                    keys.type(Left);
                    break;
                default:
                    keys.type(Right);
                    break;
            }
            keys.idle(SettlingPolls);
        }
    }

    Game game{console};
};

// Each pass first draws the minutes and seconds since the round began at row 1, column 74; the
// round start resets them, and after 59:59 they read 00:00 again.
TEST_F(GameTest, TimerCountsFromTheRoundStart) {
    monotonic.advanceNs(5000 * Ms);
    game.beginRound();
    const std::int64_t roundStart = monotonic.nowNs();
    EXPECT_EQ(cells(1, 74, 5), "     ");
    const std::vector<std::pair<std::int64_t, std::string>> steps = {
        {0, "00:00"},
        {499 * Ms, "00:00"},
        {500 * Ms, "00:01"},
        {(59 * 60 + 1) * NanosecondsPerSecond, "59:01"},
        {(59 * 60 + 59) * NanosecondsPerSecond, "59:59"},
        {NanosecondsPerSecond * 60 * 60, "00:00"},
    };
    for (const auto& [sinceStart, shown] : steps) {
        monotonic.setNs(roundStart + sinceStart);
        EXPECT_EQ(passWith(NoKey), GameState::Playing);
        EXPECT_EQ(cells(1, 74, 5), shown);
    }
    game.beginRound();
    EXPECT_EQ(passWith(NoKey), GameState::Playing);
    EXPECT_EQ(cells(1, 74, 5), "00:00");
}

// An arrow moves the herder one cell in its pass; the herder can't step onto the timer.
TEST_F(GameTest, ArrowsMoveTheHerder) {
    game.beginRound();
    const std::vector<std::pair<KeyPair, std::pair<int, int>>> steps = {
        {Up, {11, 40}}, {Left, {11, 39}}, {Down, {12, 39}}, {Right, {12, 40}}, {Up, {11, 40}},
    };
    for (const auto& [key, where] : steps) {
        EXPECT_EQ(passWith(key), GameState::Playing);
        EXPECT_EQ(game.player().row, where.first);
        EXPECT_EQ(game.player().column, where.second);
        EXPECT_EQ(cells(where.first, where.second, 1), "\xEB");
    }
    moveHerder(2, 76);
    passWith(NoKey);
    EXPECT_EQ(passWith(Up), GameState::Playing);
    EXPECT_EQ(game.player().row, 2);
}

// A pass that reads one of the five function-key texts ends with its state and moves nothing;
// every other key, and no key, lets the elephants flee. A character whose code is a function key's
// text counts as that key.
TEST_F(GameTest, FunctionKeyPassesMoveNothing) {
    const std::vector<std::pair<std::optional<KeyPair>, GameState>> cases = {
        {F1, GameState::BackToTitle}, {F2, GameState::DeleteLogAndHandOver},
        {F3, GameState::HandOver},    {F4, GameState::NewRound},
        {F10, GameState::Quit},       {KeyPair{0xC8, 0}, GameState::BackToTitle},
        {NoKey, GameState::Playing},  {LetterX, GameState::Playing},
        {Space, GameState::Playing},  {Home, GameState::Playing},
    };
    for (const auto& [key, state] : cases) {
        SCOPED_TRACE(key ? int{key->character} * 256 + key->scan : -1);
        game.beginRound();
        // Elephant 3 within reach, straight below the herder: a flee step moves it down.
        moveHerder(2, 41);
        const Elephant before = game.herd().elephants[3];
        EXPECT_EQ(passWith(key), state);
        const bool fled = game.herd().elephants[3].row != before.row;
        EXPECT_EQ(fled, state == GameState::Playing);
        EXPECT_EQ(game.player().row, 2);
    }
}

// The round ends in the very pass in which the fourth elephant enters the pen, with the state
// AllPenned; the timer keeps the value drawn at the start of that pass.
TEST_F(GameTest, RoundDrivenToAllPenned) {
    game.beginRound();
    moveElephant(0, 10, 31);
    moveElephant(1, 12, 31);
    moveElephant(2, 13, 41);
    moveElephant(3, 8, 37);
    moveHerder(3, 38);
    EXPECT_EQ(passWith(NoKey), GameState::Playing);  // out of reach: five rows apart
    EXPECT_EQ(game.herd().elephants[3].row, 8);
    EXPECT_EQ(passWith(Down), GameState::Playing);  // the herder comes near: into the opening
    EXPECT_EQ(game.herd().elephants[3].row, 9);
    EXPECT_EQ(passWith(NoKey), GameState::Playing);  // five rows apart again
    monotonic.advanceNs(1500 * Ms);
    EXPECT_EQ(passWith(Down), GameState::AllPenned);
    EXPECT_EQ(game.herd().elephants[3].row, 10);
    EXPECT_EQ(game.state, GameState::AllPenned);
    EXPECT_EQ(cells(1, 74, 5), "00:02");
    EXPECT_EQ(cells(10, 37, 3), std::string(ElephantGlyphs[0]));
}

// The end-of-round wait takes and ignores every key but the five function keys, arrows included.
TEST_F(GameTest, WaitForChoiceIgnoresOtherKeys) {
    game.beginRound();
    const std::vector<std::pair<KeyPair, GameState>> choices = {
        {F1, GameState::BackToTitle}, {F2, GameState::DeleteLogAndHandOver},
        {F3, GameState::HandOver},    {F4, GameState::NewRound},
        {F10, GameState::Quit},
    };
    for (const auto& [key, state] : choices) {
        keys.queue({Up, Down, Left, Right, LetterX, NoKey, Space, key});
        const ScreenGrid before = console.screen.grid();
        EXPECT_EQ(game.waitForChoice(), state);
        EXPECT_EQ(keys.pending(), 0u);
        EXPECT_EQ(differences(before, console.screen.grid()), "");
        EXPECT_EQ(game.player().row, 12);
        EXPECT_EQ(game.player().column, 40);
    }
}

// A won round shows the result message on row 12 and waits; F4 then returns for a round start.
TEST_F(GameTest, AllPennedShowsTheResultAndWaits) {
    game.beginRound();
    keys.queue({Up, NoKey, F4});
    game.dispatch(GameState::AllPenned);
    EXPECT_EQ(cells(12, 35, 11), "All penned!");
    EXPECT_EQ(presentation.row(12).substr(34, 11), "All penned!");
    EXPECT_EQ(game.player().row, 12);
    EXPECT_EQ(keys.pending(), 0u);
}

// F10 clears the screen and ends the program with status 0.
TEST_F(GameTest, DispatchEndsTheProgram) {
    game.beginRound();
    EXPECT_THROW(game.dispatch(GameState::Quit), ProcessExited);
    EXPECT_EQ(process.exits(), std::vector<int>{0});
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(cells(row, 1, 80), std::string(80, ' '));
}

// F3 hands over to the sibling program; F2 deletes its log first, and without the log ends in
// "File not found" with no hand-over.
TEST_F(GameTest, DispatchHandsOver) {
    files.write("kuvon.exe", "#!/bin/sh\n", true);
    game.beginRound();
    EXPECT_THROW(game.dispatch(GameState::HandOver), ProcessReplaced);
    ASSERT_EQ(process.replacements().size(), 1u);

    console.start();
    files.write("Kuvon.log", "log");
    EXPECT_THROW(game.dispatch(GameState::DeleteLogAndHandOver), ProcessReplaced);
    EXPECT_FALSE(files.exists("Kuvon.log"));
    EXPECT_EQ(process.replacements().size(), 2u);

    console.start();
    EXPECT_THROW(game.dispatch(GameState::DeleteLogAndHandOver), ProcessExited);
    EXPECT_EQ(process.replacements().size(), 2u);
    std::string shown;
    for (int row = 1; row <= 24; ++row) shown += cells(row, 1, 80);
    EXPECT_NE(shown.find("File not found at address "), std::string::npos);
}

// A break in a round only silences the music: the next poll reads code 3, which the round ignores
// like any other key, and the round goes on.
TEST_F(GameTest, BreakInARoundIsIgnored) {
    game.beginRound();
    passWith(Up);
    signals.deliverBreak();
    // The mark is looked at before the source is asked: the pass takes no scripted step.
    EXPECT_EQ(game.pass(), GameState::Playing);
    EXPECT_EQ(game.key, KeyString(1, static_cast<char>(KeyCode::Break)));
    EXPECT_EQ(passWith(Up), GameState::Playing);
    EXPECT_EQ(game.player().row, 10);
    EXPECT_TRUE(process.exits().empty());
}

// From the start, through Game::start on the null host.
using GameRunTest = GameTest;

// A space typed after the title stood starts the round, which the herding keys play out to the won
// round; its result stands over the pen, every key but a function key ignored, until a termination
// request ends the program through the one end: kind 0, status 0, the display given back with the
// last screen on it.
TEST_F(GameRunTest, TitleAWholeRoundAndTheWonRound) {
    keys.queue({Space, NoKey});  // typed before the title stood: drained
    keys.idle(3);
    keys.queue({LetterX, F10});  // every key but a space is ignored on the title
    keys.idle();
    keys.type(Space);
    for (std::string_view part : WinningRound) herd(part);
    keys.queue({Up, Left, Space});  // ignored while the result stands
    keys.onUsedUp([this] { signals.requestTermination(); });

    EXPECT_THROW(game.start(), ProcessExited);
    EXPECT_TRUE(game.herd().allPenned());
    EXPECT_EQ(keys.pending(), 0u);
    EXPECT_EQ(presentation.row(12).substr(34, 11), "All penned!");
    EXPECT_FALSE(presentation.taken());
    EXPECT_EQ(console.terminationKind(), TerminationKind::Normal);
    EXPECT_EQ(process.exits(), std::vector<int>{0});
    EXPECT_TRUE(process.replacements().empty());
}

// What an ending left: the last frame, the game's records, the files.
struct Ended {
    const LastFramePresentation& frame;
    Game& game;
    const MemoryFileSystem& files;
};

// How one ending shows: the program's exit or the sibling's start, and what it left.
struct EndingCase {
    const char* name;
    std::vector<std::optional<KeyPair>> keys;  // after the space that starts the first round
    bool sibling;                              // kuvon.exe lies beside the texts
    bool log;                                  // and Kuvon.log
    bool handsOver;                            // the sibling starts, else the program exits
    TerminationKind kind;
    std::function<void(const Ended&)> check;
};

class GameEndingTest : public GameTest, public ::testing::WithParamInterface<EndingCase> {};

// Each function key from a round through Game::start: F1 back to the title (which takes F10 as any
// key and waits for a space), F4 a new round at once, F10 the cleared screen and exit, F3 the
// hand-over, F2 the log deleted and the hand-over, and F2 without the log the fatal report. Every
// end gives the display back, leaves its kind and ends with status 0; the keys are all taken.
TEST_P(GameEndingTest, EachFunctionKeyFromARound) {
    const EndingCase& c = GetParam();
    if (c.sibling) files.write("kuvon.exe", "#!/bin/sh\n", true);
    if (c.log) files.write("Kuvon.log", "log");
    keys.queue({NoKey, Space, NoKey, Up, NoKey});
    keys.queue(c.keys);
    if (c.handsOver) {
        EXPECT_THROW(game.start(), ProcessReplaced);
        ASSERT_EQ(process.replacements().size(), 1u);
        EXPECT_EQ(process.replacements().front().path, "./kuvon.exe");
        EXPECT_EQ(
            process.replacements().front().environment,
            std::vector<std::string>{std::string(ProcessControl::TerminationKindVariable) + "=0"});
        EXPECT_TRUE(process.exits().empty());
    } else {
        EXPECT_THROW(game.start(), ProcessExited);
        EXPECT_EQ(process.exits(), std::vector<int>{0});
        EXPECT_TRUE(process.replacements().empty());
    }
    EXPECT_EQ(keys.pending(), 0u);
    EXPECT_FALSE(presentation.taken());
    EXPECT_FALSE(signals.installed());
    EXPECT_TRUE(presentation.cursor().visible);
    EXPECT_EQ(console.terminationKind(), c.kind);
    c.check(Ended{presentation, game, files});
}

bool screenBlank(const LastFramePresentation& frame) {
    for (int row = 1; row <= ScreenGrid::Rows; ++row) {
        if (!frame.row(row).empty()) return false;
    }
    return true;
}

INSTANTIATE_TEST_SUITE_P(
    Endings, GameEndingTest,
    ::testing::Values(EndingCase{"F1",
                                 {F1, NoKey, F10, NoKey, Space, NoKey, F10},
                                 false,
                                 false,
                                 false,
                                 TerminationKind::Normal,
                                 [](const Ended& e) {
                                     EXPECT_TRUE(screenBlank(e.frame));
                                     EXPECT_EQ(e.game.state, GameState::Quit);
                                 }},
                      EndingCase{"F4",
                                 {F4, NoKey, Up, NoKey, F10},
                                 false,
                                 false,
                                 false,
                                 TerminationKind::Normal,
                                 [](const Ended& e) {
                                     // The new round put the herder back at its start, one step up
                                     // from it.
                                     EXPECT_EQ(e.game.player().row, 11);
                                     EXPECT_EQ(e.game.player().column, 40);
                                 }},
                      EndingCase{"F10",
                                 {F10},
                                 false,
                                 false,
                                 false,
                                 TerminationKind::Normal,
                                 [](const Ended& e) {
                                     EXPECT_TRUE(screenBlank(e.frame));
                                     EXPECT_EQ(e.frame.cursor(), (Cursor{2, 1, true}));
                                 }},
                      EndingCase{"F3",
                                 {F3},
                                 true,
                                 false,
                                 true,
                                 TerminationKind::Normal,
                                 [](const Ended& e) {
                                     // The round's screen stays, the herder one step up from its
                                     // start.
                                     EXPECT_EQ(e.frame.row(11).find('\xEB'), 39u);
                                 }},
                      EndingCase{"F2",
                                 {F2},
                                 true,
                                 true,
                                 true,
                                 TerminationKind::Normal,
                                 [](const Ended& e) { EXPECT_FALSE(e.files.exists("Kuvon.log")); }},
                      EndingCase{
                          "F2WithoutTheLog",
                          {F2},
                          true,
                          false,
                          false,
                          TerminationKind::Reported,
                          [](const Ended& e) {
                              std::string shown;
                              for (int row = 1; row <= ScreenGrid::Rows; ++row) {
                                  shown += e.frame.row(row) + "\n";
                              }
                              EXPECT_NE(shown.find("File not found at address "), std::string::npos)
                                  << shown;
                          }}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

// Without the texts the program ends at once with the fatal report on row 2, the title never
// shown, the cursor visible on row 4.
TEST(GameFatalStartTest, MissingTextsEndWithTheReport) {
    FakeConsole fake;
    Game game{fake.console};
    EXPECT_THROW(game.start(), ProcessExited);
    EXPECT_EQ(fake.presentation.row(1), "");
    EXPECT_EQ(fake.presentation.row(2).rfind("File not found at address ", 0), 0u)
        << fake.presentation.row(2);
    EXPECT_EQ(fake.presentation.row(3), "");
    EXPECT_EQ(fake.presentation.cursor(), (Cursor{4, 1, true}));
    EXPECT_EQ(fake.console.terminationKind(), TerminationKind::Reported);
    EXPECT_EQ(fake.process.exits(), std::vector<int>{0});
    EXPECT_EQ(fake.keys.polls(), 0);
}

// A break that comes while the program starts is still pending when the title's tunes are queued:
// the program ends with the break report on a row of its own, and no title is shown.
TEST_F(GameRunTest, BreakBeforeTheTitleEndsWithTheBreakReport) {
    signals.deliverBreak();
    EXPECT_THROW(game.start(), ProcessExited);
    EXPECT_EQ(process.exits(), std::vector<int>{0});
    EXPECT_EQ(cells(1, 1, 7), "       ");
    EXPECT_EQ(cells(2, 1, 8), "*Break* ");
    EXPECT_EQ(cells(3, 1, 7), "       ");
    EXPECT_EQ(console.terminationKind(), TerminationKind::Reported);
    EXPECT_TRUE(console.screen.cursor().visible);
    EXPECT_EQ(presentation.row(2), "*Break*");
}

// The title shows its lines and, centred below them, its prompt; a termination request in its
// wait for a space ends the program at that poll through the one end, kind 0 and status 0, with the
// title left on the screen.
TEST_F(GameRunTest, TitleUntilATerminationRequest) {
    keys.queue({NoKey, LetterX, NoKey});
    keys.onUsedUp([this] { signals.requestTermination(); });
    EXPECT_THROW(game.start(), ProcessExited);
    EXPECT_EQ(keys.pending(), 0u);
    for (int index = 0; index < 22; ++index) {
        EXPECT_EQ(presentation.row(index + 1), "title " + std::to_string(index));
    }
    EXPECT_EQ(presentation.row(24), std::string(34, ' ') + "press space");
    EXPECT_FALSE(presentation.taken());
    EXPECT_EQ(console.terminationKind(), TerminationKind::Normal);
    EXPECT_EQ(process.exits(), std::vector<int>{0});
}
}  // namespace
