#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/GameSession.h"

namespace {
constexpr int F3 = 3;
constexpr int F10 = 10;
// The sibling program: ends with the standard descriptors it was started with as its status, one
// bit each (1 for 0, 2 for 1, 4 for 2). It opens nothing before it has looked, so that nothing of
// its own takes a closed number.
constexpr std::string_view SiblingScript =
    "#!/bin/sh\n"
    "status=0\n"
    "for fd in 0 1 2; do [ -e /proc/$$/fd/$fd ] && status=$((status + (1 << fd))); done\n"
    "exit $status\n";
constexpr int AllThree = 7;

// Which of the standard descriptors the game is started without, as a launcher or a daemon may
// start it, and the shell redirections that close them. Where all three are closed, descriptor 3
// holds the terminal meanwhile: with no descriptor of the terminal open anywhere, even for a
// moment, the emulator's side reads the end of the output and stops reading.
struct Closed {
    const char* name;
    const char* redirections;
    std::vector<int> descriptors;
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const Closed& closed, std::ostream* out) { *out << closed.name; }

// What a descriptor of the running game denotes: its link's target under /proc, or "" when the
// descriptor is closed.
std::string target(pid_t pid, int fd) {
    std::error_code error;
    const auto link =
        std::filesystem::path("/proc") / std::to_string(pid) / "fd" / std::to_string(fd);
    const auto to = std::filesystem::read_symlink(link, error);
    return error ? std::string() : to.string();
}

class ClosedStreamsTest : public ::testing::TestWithParam<Closed> {
  protected:
    ClosedStreamsTest() { dir.write("elephant.led", texts.fileBytes()); }

    // The game started with the descriptors closed.
    PtyOptions options() const {
        PtyOptions options = gameOptions(dir);
        options.arguments = {"-c", std::string("exec \"$0\" ") + GetParam().redirections,
                             options.program};
        options.program = "/bin/sh";
        return options;
    }

    ScratchDir dir;
    const TextLinesFixture texts = TextLinesFixture::standard();
};

// With a standard descriptor closed the game still draws in its terminal, and nothing it opens
// lands on the closed number: that stays closed, or holds only /dev/null; the end gives the
// terminal back as usual.
TEST_P(ClosedStreamsTest, TheGameDrawsAndKeepsTheClosedNumbersFree) {
    PtySession game(options());
    ASSERT_TRUE(showsScreen(game, titleScreen(texts)));

    for (const int fd : GetParam().descriptors) {
        const std::string denotes = target(game.pid(), fd);
        EXPECT_TRUE(denotes.empty() || denotes == "/dev/null")
            << "descriptor " << fd << " denotes " << denotes;
    }
    game.write(" ");
    ASSERT_TRUE(showsPlayfield(game, HerdModel(texts.statusLines())));
    game.write(PtySession::functionKey(F10));
    ASSERT_TRUE(endsWithStatusZero(game));
    EXPECT_EQ(PtySession::modeDifference(game.modesBefore(), game.modes()), "");
    EXPECT_TRUE(game.cursor().visible);
}

// What holds a closed number meanwhile is the game's alone: the sibling it hands over to finds
// the number closed, as the game found it.
TEST_P(ClosedStreamsTest, TheSiblingFindsTheNumbersClosedAgain) {
    dir.write("kuvon.exe", SiblingScript, true);
    PtySession game(options());
    ASSERT_TRUE(startRound(game, texts));
    game.write(PtySession::functionKey(F3));
    const std::optional<int> status = game.waitExit();
    ASSERT_TRUE(status && WIFEXITED(*status)) << game.dump();

    int open = AllThree;
    for (const int fd : GetParam().descriptors) open &= ~(1 << fd);
    EXPECT_EQ(WEXITSTATUS(*status), open);
}

INSTANTIATE_TEST_SUITE_P(Launches, ClosedStreamsTest,
                         ::testing::Values(Closed{"StandardErrorClosed", "2>&-", {STDERR_FILENO}},
                                           Closed{"StandardInputClosed", "<&-", {STDIN_FILENO}},
                                           Closed{"StandardOutputClosed", ">&-", {STDOUT_FILENO}},
                                           Closed{"AllThreeClosed",
                                                  "3<&0 <&- >&- 2>&-",
                                                  {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}}),
                         [](const ::testing::TestParamInfo<Closed>& info) {
                             return std::string(info.param.name);
                         });
}  // namespace
