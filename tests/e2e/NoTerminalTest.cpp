#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/GameSession.h"

extern char** environ;

namespace {
constexpr std::string_view NeedsATerminal = "elephant: needs a terminal to draw on and read from\n";
constexpr int UsageStatus = 1;
constexpr auto StepPause = std::chrono::milliseconds(2);
// Keys as a player would send them: a space for the title, arrows, F10.
constexpr std::string_view Keys = " \x1b[D\x1b[A\x1bOP\x1b[21~";

// The game started in a session of its own with no controlling terminal and no display, as setsid
// starts it on a machine without a desktop: its standard input as given, its standard output into
// a file, its standard error collected.
struct Detached {
    std::optional<int> status;  // the wait status; none when it did not end in time
    std::string standardError;
    std::string standardOutput;
};

// The test's environment without a display, so that no window is chosen instead.
std::vector<std::string> environmentWithoutADisplay() {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (text.starts_with("DISPLAY=") || text.starts_with("WAYLAND_DISPLAY=")) continue;
        entries.emplace_back(text);
    }
    return entries;
}

Detached runDetached(const ScratchDir& dir, int input) {
    std::vector<std::string> environment = environmentWithoutADisplay();
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) return {};
    const std::string outputPath = (dir.path() / "out").string();
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        const int output = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(input, STDIN_FILENO);
        ::dup2(output, STDOUT_FILENO);
        ::dup2(errorPipe[1], STDERR_FILENO);
        if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
        char* const argv[] = {const_cast<char*>(ELEPHANT_BINARY), nullptr};
        ::execve(ELEPHANT_BINARY, argv, envp.data());
        ::_exit(127);
    }
    ::close(errorPipe[1]);
    Detached run;
    const auto deadline = PtySession::Clock::now() + PtySession::DefaultTimeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - PtySession::Clock::now());
        if (left.count() <= 0) break;
        pollfd entry{errorPipe[0], POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[512];
        const ssize_t got = ::read(errorPipe[0], buffer, sizeof buffer);
        if (got <= 0) break;
        run.standardError.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(errorPipe[0]);
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 && PtySession::Clock::now() < deadline) {
        std::this_thread::sleep_for(StepPause);
    }
    if (ended == pid) {
        run.status = status;
    } else {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    run.standardOutput = dir.read("out");
    return run;
}

class NoTerminalTest : public ::testing::Test {
  protected:
    NoTerminalTest() { dir.write("elephant.led", TextLinesFixture::standard().fileBytes()); }

    // One line on the standard error, status 1, nothing on the standard output.
    static void expectNeedsATerminal(const Detached& run) {
        ASSERT_TRUE(run.status.has_value()) << "the program did not end";
        EXPECT_TRUE(WIFEXITED(*run.status) && WEXITSTATUS(*run.status) == UsageStatus)
            << "wait status " << *run.status;
        EXPECT_EQ(run.standardError, NeedsATerminal);
        EXPECT_EQ(run.standardOutput, "");
    }

    ScratchDir dir;
};

// Without a terminal (setsid, the standard input /dev/null, the output a file) the program says it
// needs one and ends with status 1 at once.
TEST_F(NoTerminalTest, NullInputSaysItNeedsATerminal) {
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(input, 0);
    const Detached run = runDetached(dir, input);
    ::close(input);
    expectNeedsATerminal(run);
}

// Keys piped in without a terminal are no terminal either: the same line and status, and not one
// of the keys is read.
TEST_F(NoTerminalTest, PipedKeysSayItNeedsATerminalAndStayUnread) {
    int keys[2];
    ASSERT_EQ(::pipe2(keys, O_CLOEXEC), 0);
    ASSERT_EQ(::write(keys[1], Keys.data(), Keys.size()), static_cast<ssize_t>(Keys.size()));
    const Detached run = runDetached(dir, keys[0]);
    int unread = 0;
    EXPECT_EQ(::ioctl(keys[0], FIONREAD, &unread), 0);
    EXPECT_EQ(unread, static_cast<int>(Keys.size()));
    ::close(keys[0]);
    ::close(keys[1]);
    expectNeedsATerminal(run);
}

struct HangUpCase {
    const char* name;
    bool leadsSession;  // the kernel then sends the game SIGHUP; otherwise only its input ends
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const HangUpCase& c, std::ostream* out) { *out << c.name; }

class HangUpTest : public ::testing::TestWithParam<HangUpCase> {};

// The terminal gone in the middle of a round (its master side closed) ends the game as a hang-up
// does: through the one end, status 0, whether a signal comes with it or only the input ends.
TEST_P(HangUpTest, TerminalGoneEndsTheGame) {
    ScratchDir dir;
    const auto texts = TextLinesFixture::standard();
    dir.write("elephant.led", texts.fileBytes());
    PtyOptions options = gameOptions(dir);
    options.leadsSession = GetParam().leadsSession;
    PtySession game(options);
    ASSERT_TRUE(startRound(game, texts));
    game.hangUp();
    ASSERT_TRUE(endsWithStatusZero(game));
}

INSTANTIATE_TEST_SUITE_P(Terminals, HangUpTest,
                         ::testing::Values(HangUpCase{"InputEnds", false},
                                           HangUpCase{"SessionLeaderHungUp", true}),
                         [](const ::testing::TestParamInfo<HangUpCase>& info) {
                             return std::string(info.param.name);
                         });
}  // namespace
