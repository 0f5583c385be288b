#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/GameSession.h"
#include "tests/e2e/WindowSession.h"

namespace {
constexpr int F2 = 2;
constexpr int F3 = 3;
constexpr int F10 = 10;
// What the terminal's restore sends: the end's last bytes on the screen the game owned.
constexpr std::string_view Restore = "\x1b[?7h\x1b[?25h\x1b[0m\x1b(B";
constexpr std::string_view Sibling = "#!/bin/sh\nexit 0\n";

// How often the text occurs in the output.
std::size_t occurrences(const std::string& output, std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = output.find(text); at != std::string::npos;
         at = output.find(text, at + 1)) {
        ++count;
    }
    return count;
}

// The line is in the terminal's output once, after the restore: never on the game's screen.
::testing::AssertionResult saidOnceAfterTheRestore(const PtySession& game, std::string_view line) {
    const std::string& output = game.output();
    const std::size_t restore = output.find(Restore);
    const std::size_t said = output.find(line);
    if (said == std::string::npos) {
        return ::testing::AssertionFailure() << "not said: " << line << "\n" << game.dump();
    }
    if (restore == std::string::npos || said < restore) {
        return ::testing::AssertionFailure() << "said before the terminal was given back";
    }
    if (occurrences(output, line) != 1) {
        return ::testing::AssertionFailure() << "said " << occurrences(output, line) << " times";
    }
    return ::testing::AssertionSuccess();
}

// What the player's folder lacks, and how the game comes to look for it.
struct Absent {
    const char* name;
    std::vector<std::string> present;  // files the folder holds, besides the texts
    bool texts;                        // elephant.led is there
    int functionKey;                   // pressed in a round; 0 when the game ends at its start
    const char* line;                  // the line, with FOLDER for the folder
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const Absent& absent, std::ostream* out) { *out << absent.name; }

class MissingFileTest : public ::testing::TestWithParam<Absent> {
  protected:
    ScratchDir dir;
    const TextLinesFixture texts = TextLinesFixture::standard();
};

// After the report, once the terminal is given back, one line on the standard error names the
// file the game looked for, the folder it looked in and what it wanted the file for; the report
// itself stays on the screen as it was.
TEST_P(MissingFileTest, OneLineNamesTheFileAndTheFolder) {
    const Absent& absent = GetParam();
    if (absent.texts) dir.write("elephant.led", texts.fileBytes());
    for (const std::string& name : absent.present) dir.write(name, Sibling, true);
    PtySession game(gameOptions(dir));
    if (absent.functionKey != 0) {
        ASSERT_TRUE(startRound(game, texts));
        game.write(PtySession::functionKey(absent.functionKey));
    }
    ASSERT_TRUE(endsWithStatusZero(game));

    const int row = rowStartingWith(game, "File not found");
    ASSERT_NE(row, 0) << game.dump();
    EXPECT_TRUE(isReport(game.rowCodes(row), "File not found")) << game.dump();
    std::string line = absent.line;
    const std::string folder = std::filesystem::canonical(dir.path()).string();
    line.replace(line.find("FOLDER"), std::string_view("FOLDER").size(), folder);
    EXPECT_TRUE(saidOnceAfterTheRestore(game, line + "\r\n"));
    EXPECT_TRUE(game.audit().faults().empty()) << game.audit().faults().front();
}

INSTANTIATE_TEST_SUITE_P(
    Folders, MissingFileTest,
    ::testing::Values(
        Absent{"NoTexts",
               {},
               false,
               0,
               "elephant: no elephant.led in this folder (FOLDER) to read, see elephant(6)"},
        Absent{"F3WithoutTheSibling",
               {},
               true,
               F3,
               "elephant: no kuvon.exe in this folder (FOLDER) to hand over to, see elephant(6)"},
        Absent{"F2WithoutTheSibling",
               {"Kuvon.log"},
               true,
               F2,
               "elephant: no kuvon.exe in this folder (FOLDER) to hand over to, see elephant(6)"},
        Absent{"F2WithoutTheLog",
               {"kuvon.exe"},
               true,
               F2,
               "elephant: no Kuvon.log in this folder (FOLDER) to delete, see elephant(6)"}),
    [](const ::testing::TestParamInfo<Absent>& info) { return std::string(info.param.name); });

// A folder whose name holds a terminal's control sequences is named with every such byte written
// out: nothing of it reaches the terminal as a control.
TEST(MissingFileNameTest, AFolderNameCannotDriveTheTerminal) {
    const ScratchDir dir;
    const std::filesystem::path hostile = dir.path() / "a\x1b]0;owned\a\x1b[2J\tb";
    std::filesystem::create_directory(hostile);
    PtyOptions options = gameOptions(dir);
    options.workingDirectory = hostile;
    PtySession game(options);
    ASSERT_TRUE(endsWithStatusZero(game));

    const std::string shown =
        std::filesystem::canonical(dir.path()).string() + "/a\\x1B]0;owned\\x07\\x1B[2J\\x09b";
    EXPECT_TRUE(saidOnceAfterTheRestore(
        game, "elephant: no elephant.led in this folder (" + shown + ") to read"));
    EXPECT_TRUE(game.audit().faults().empty()) << game.audit().faults().front();
    EXPECT_NE(rowStartingWith(game, "File not found"), 0) << game.dump();
}

// The window says the same: after its copy of the report, once the window is closed, the line
// that names the missing file and the folder.
TEST(MissingFileWindowTest, TheWindowSaysTheSameLine) {
    const ScratchDir dir;
    WindowSession game({dir.path(), {"--window"}, WindowSession::offscreen(dir.path())});
    ASSERT_TRUE(eventually([&] { return game.standardError().find('\n') != std::string::npos; }))
        << game.standardError();
    const std::string report = game.standardError();
    EXPECT_TRUE(isReport(report, "File not found")) << report;
    game.signal(SIGTERM);
    const std::optional<int> status = game.waitExit();
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_EQ(game.standardError(), report + "elephant: no elephant.led in this folder (" +
                                        std::filesystem::canonical(dir.path()).string() +
                                        ") to read, see elephant(6)\n");
}

// Why the sound is not heard, and how the game is started for it.
struct Silence {
    const char* name;
    std::vector<std::pair<std::string, std::string>> environment;
    bool brokenLibrary;  // the library path leads to a libSDL2 that cannot be loaded
    const char* line;    // the start of the line; empty when nothing is to be said
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const Silence& silence, std::ostream* out) { *out << silence.name; }

class SilenceTest : public ::testing::TestWithParam<Silence> {
  protected:
    SilenceTest() { dir.write("elephant.led", texts.fileBytes()); }

    ScratchDir dir;
    ScratchDir libraries;
    const TextLinesFixture texts = TextLinesFixture::standard();
};

// A game that plays in silence says why once, on the standard error after the terminal is given
// back: the SDL2 library missing, or no audio device; asked for silence (the dummy driver), it
// says nothing.
TEST_P(SilenceTest, SaysOnceWhyNothingWasHeard) {
    const Silence& silence = GetParam();
    auto environment = silence.environment;
    if (silence.brokenLibrary) {
        libraries.write("libSDL2-2.0.so.0", "no library\n");
        environment.emplace_back("LD_LIBRARY_PATH", libraries.path().string());
    }
    PtySession game(gameOptions(dir, {}, environment));
    ASSERT_TRUE(startRound(game, texts));
    // The title's tune has sounded by now, and the sound is tried at its first note: a second
    // of the round at least (the timer's second step) leaves its thread time enough.
    ASSERT_TRUE(game.waitFor([](const PtySession& s) { return timerReads(s, "00:02"); }));
    game.write(PtySession::functionKey(F10));
    ASSERT_TRUE(endsWithStatusZero(game));

    if (std::string_view(silence.line).empty()) {
        EXPECT_EQ(game.output().find("elephant: no sound"), std::string::npos) << game.dump();
    } else {
        EXPECT_TRUE(saidOnceAfterTheRestore(game, silence.line));
        EXPECT_EQ(occurrences(game.output(), "elephant: no sound"), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, SilenceTest,
    ::testing::Values(
        Silence{"NoLibrary",
                {},
                true,
                "elephant: no sound: the SDL2 library (libSDL2-2.0.so.0) cannot be loaded\r\n"},
        Silence{"NoDevice",
                {{"SDL_AUDIODRIVER", "no-such-driver"}},
                false,
                "elephant: no sound: no audio device ("},
        Silence{"SilenceAskedFor", {{"SDL_AUDIODRIVER", "dummy"}}, false, ""}),
    [](const ::testing::TestParamInfo<Silence>& info) { return std::string(info.param.name); });
}  // namespace
