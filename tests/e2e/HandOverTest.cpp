#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/ProcessControl.h"
#include "tests/e2e/GameSession.h"

namespace {
constexpr int F2 = 2;
constexpr int F3 = 3;

// The sibling program: records how it was started (process id, working directory, arguments,
// whether its input is a terminal, the directory's files, its environment), then ends.
constexpr std::string_view SiblingScript = R"sh(#!/bin/sh
{
  echo "pid=$$"
  echo "cwd=$(pwd -P)"
  for argument in "$@"; do echo "arg=$argument"; done
  if [ -t 0 ]; then echo "terminal=yes"; else echo "terminal=no"; fi
  for file in *; do echo "file=$file"; done
  env | sed 's/^/env=/'
} > sibling.txt
)sh";
constexpr const char* Record = "sibling.txt";

std::vector<std::string> recorded(const ScratchDir& dir, const std::string& key) {
    std::vector<std::string> values;
    const std::string text = dir.read(Record);
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        if (line.starts_with(key + "=")) values.push_back(line.substr(key.size() + 1));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return values;
}

bool contains(const std::vector<std::string>& values, const std::string& value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

class HandOverTest : public ::testing::Test {
  protected:
    void SetUp() override { dir.write("elephant.led", texts.fileBytes()); }

    ScratchDir dir;
    const TextLinesFixture texts = TextLinesFixture::standard();
};

// F3 starts the sibling in place of the game: the same process, the game's arguments after its
// name less the game's own options, its environment with the termination kind 0, its working
// directory and terminal, the terminal's modes already given back and the playfield still on the
// screen.
TEST_F(HandOverTest, F3StartsTheSiblingInTheSameProcess) {
    dir.write("kuvon.exe", SiblingScript, true);
    PtySession game(gameOptions(dir, {"alpha", "--terminal", "two words"}, {{"PROBE", "kept"}}));
    ASSERT_TRUE(startRound(game, texts));
    game.write(PtySession::functionKey(F3));
    ASSERT_TRUE(endsWithStatusZero(game));

    ASSERT_TRUE(dir.exists(Record)) << game.dump();
    EXPECT_EQ(recorded(dir, "pid"), std::vector<std::string>{std::to_string(game.pid())});
    EXPECT_EQ(recorded(dir, "cwd"),
              std::vector<std::string>{std::filesystem::canonical(dir.path()).string()});
    EXPECT_EQ(recorded(dir, "arg"), (std::vector<std::string>{"alpha", "two words"}));
    EXPECT_EQ(recorded(dir, "terminal"), std::vector<std::string>{"yes"});
    const auto environment = recorded(dir, "env");
    EXPECT_TRUE(contains(environment, "PROBE=kept"));
    EXPECT_TRUE(contains(environment, std::string(ProcessControl::TerminationKindVariable) + "=0"));
    EXPECT_EQ(PtySession::modeDifference(game.modesBefore(), game.modes()), "");
    EXPECT_TRUE(game.cursor().visible);
    EXPECT_EQ(game.rowCodes(9).substr(29, 17),
              "\xC9\xCB\xCB\xCB\xCB\xBB     \xC9\xCB\xCB\xCB\xCB\xBB");
}

// F2 deletes the sibling's log before the hand-over; both names are found however they are spelt
// on disk.
TEST_F(HandOverTest, F2DeletesTheLogThenHandsOver) {
    dir.write("KUVON.EXE", SiblingScript, true);
    dir.write("kuvon.LOG", "the sibling's log");
    PtySession game(gameOptions(dir));
    ASSERT_TRUE(startRound(game, texts));
    game.write(PtySession::functionKey(F2));
    ASSERT_TRUE(endsWithStatusZero(game));

    ASSERT_TRUE(dir.exists(Record)) << game.dump();
    EXPECT_EQ(recorded(dir, "pid"), std::vector<std::string>{std::to_string(game.pid())});
    EXPECT_FALSE(contains(recorded(dir, "file"), "kuvon.LOG"));
    EXPECT_TRUE(contains(recorded(dir, "file"), "KUVON.EXE"));
}

// F2 without the log ends with the fatal report "File not found" and never starts the sibling.
TEST_F(HandOverTest, F2WithoutTheLogReportsFileNotFound) {
    dir.write("kuvon.exe", SiblingScript, true);
    PtySession game(gameOptions(dir));
    ASSERT_TRUE(startRound(game, texts));
    game.write(PtySession::functionKey(F2));
    ASSERT_TRUE(endsWithStatusZero(game));

    const int row = rowStartingWith(game, "File not found");
    EXPECT_TRUE(row != 0 && isReport(game.rowCodes(row), "File not found")) << game.dump();
    EXPECT_FALSE(dir.exists(Record));
    EXPECT_TRUE(game.cursor().visible);
}

struct Unstartable {
    const char* name;
    std::string bytes;
    bool executable;
};

class UnstartableSiblingTest : public HandOverTest,
                               public ::testing::WithParamInterface<Unstartable> {};

// A sibling that is found but cannot be started fails past the point of no return: the terminal
// is given back, "Error in EXE file" stands on its own line, and the exit status is 0.
TEST_P(UnstartableSiblingTest, ReportsErrorInExeFile) {
    dir.write("kuvon.exe", GetParam().bytes, GetParam().executable);
    PtySession game(gameOptions(dir));
    ASSERT_TRUE(startRound(game, texts));
    game.write(PtySession::functionKey(F3));
    ASSERT_TRUE(endsWithStatusZero(game));

    const int row = rowStartingWith(game, "Error in EXE file");
    ASSERT_NE(row, 0) << game.dump();
    EXPECT_EQ(game.rowCodes(row).find_first_not_of(' ', 17), std::string::npos) << game.dump();
    EXPECT_FALSE(dir.exists(Record));
    EXPECT_EQ(PtySession::modeDifference(game.modesBefore(), game.modes()), "");
    EXPECT_TRUE(game.cursor().visible);
}

INSTANTIATE_TEST_SUITE_P(
    Siblings, UnstartableSiblingTest,
    ::testing::Values(Unstartable{"NotExecutable", std::string(SiblingScript), false},
                      Unstartable{"BadFormat", std::string("MZ\x90\x00\x03garbage", 12), true}),
    [](const ::testing::TestParamInfo<Unstartable>& info) { return std::string(info.param.name); });

// Ctrl-Z gives the terminal back while the game is stopped; the continue takes it again, redraws
// the whole grid, and the round goes on.
TEST_F(HandOverTest, CtrlZSuspendsAndTheContinueRedraws) {
    PtySession game(gameOptions(dir));
    ASSERT_TRUE(startRound(game, texts));
    const auto programModes = game.modes();

    game.write("\x1A");
    ASSERT_TRUE(game.waitStopped());
    EXPECT_EQ(PtySession::modeDifference(game.modesBefore(), game.modes()), "");
    EXPECT_TRUE(game.waitFor([](const PtySession& s) { return s.cursor().visible; }));

    game.forgetScreen();
    game.signal(SIGCONT);
    HerdModel model(texts.statusLines());
    ASSERT_TRUE(showsPlayfield(game, model));
    EXPECT_FALSE(game.cursor().visible);
    EXPECT_EQ(PtySession::modeDifference(programModes, game.modes()), "");
    model.press(Step::Left);
    game.write(PtySession::Left);
    ASSERT_TRUE(showsPlayfield(game, model));
}
}  // namespace
