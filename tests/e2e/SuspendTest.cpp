#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/GameSession.h"

namespace {
constexpr std::string_view CtrlZ = "\x1A";
constexpr int F10 = 10;

// What leads the terminal's session: the game itself, or a shell without job control that runs
// the game as its child, in the shell's own process group, which is then orphaned.
struct Launch {
    const char* name;
    bool throughShell;
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const Launch& launch, std::ostream* out) { *out << launch.name; }

class SuspendTest : public ::testing::TestWithParam<Launch> {
  protected:
    SuspendTest() { dir.write("elephant.led", texts.fileBytes()); }

    PtyOptions options() const {
        PtyOptions options = gameOptions(dir);
        options.leadsSession = true;
        if (GetParam().throughShell) {
            options.arguments = {"-c", "\"$0\"; status=$?; exit $status", options.program};
            options.program = "/bin/sh";
        }
        return options;
    }

    ScratchDir dir;
    TextLinesFixture texts = TextLinesFixture::standard();
};

// Where nobody could resume a stopped game (it leads its own session, or its process group is
// orphaned), Ctrl-Z is ignored: the terminal stays in program mode with nothing sent to it, the
// keys still steer the herder without echo, and the game ends as usual.
TEST_P(SuspendTest, CtrlZIsIgnoredWhereNobodyCanResume) {
    PtySession game(options());
    ASSERT_TRUE(startRound(game, texts));
    const termios programModes = game.modes();
    const std::size_t before = game.bytesOut();

    game.write(CtrlZ);
    HerdModel model(texts.statusLines());
    model.press(Step::Left);
    game.write(PtySession::Left);
    ASSERT_TRUE(showsPlayfield(game, model));
    model.press(Step::Up);
    game.write(PtySession::Up);
    ASSERT_TRUE(showsPlayfield(game, model));

    EXPECT_EQ(PtySession::modeDifference(programModes, game.modes()), "");
    EXPECT_FALSE(game.cursor().visible);
    const std::string after = game.output().substr(before);
    EXPECT_EQ(after.find("\x1b[?25h"), std::string::npos);
    EXPECT_EQ(after.find("\x1b[?7h"), std::string::npos);
    EXPECT_TRUE(game.running());

    game.write(PtySession::functionKey(F10));
    ASSERT_TRUE(endsWithStatusZero(game));
    EXPECT_EQ(PtySession::modeDifference(game.modesBefore(), game.modes()), "");
}

INSTANTIATE_TEST_SUITE_P(Launches, SuspendTest,
                         ::testing::Values(Launch{"GameLeadsItsSession", false},
                                           Launch{"GameInAnOrphanedGroup", true}),
                         [](const ::testing::TestParamInfo<Launch>& info) {
                             return std::string(info.param.name);
                         });
}  // namespace

namespace {
// The interactive shell's prompt, which nothing on the game's screen shows.
constexpr std::string_view Prompt = "<shell>$ ";
constexpr int Suspensions = 5;

// How an interactive shell with job control runs the game without handing its own process over to
// it: a script that runs the game as its child, or a subshell. Either way the shell's job is a
// process group of two, and the shell takes the terminal back as soon as the first of them stops.
struct Wrapped {
    const char* name;
    const char* command;
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const Wrapped& wrapped, std::ostream* out) { *out << wrapped.name; }

constexpr std::string_view WrapperScript = "#!/bin/sh\n\"$GAME\"\nstatus=$?\nexit $status\n";

// The state letter and session of a process, from /proc/<pid>/stat; nothing when it is gone.
struct ProcessState {
    char state = '?';
    pid_t session = 0;
};

std::optional<ProcessState> processState(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(nameEnd + 1));
    ProcessState found;
    pid_t parent = 0;
    pid_t group = 0;
    if (!(fields >> found.state >> parent >> group >> found.session)) return std::nullopt;
    return found;
}

// The game's process in the shell's session: the one whose program is the game's.
std::optional<pid_t> gameIn(pid_t session) {
    const std::filesystem::path game = std::filesystem::canonical(ELEPHANT_BINARY);
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::stoi(name);
        std::error_code error;
        const auto program = std::filesystem::read_symlink(entry.path() / "exe", error);
        if (error || program != game) continue;
        const auto state = processState(pid);
        if (state && state->session == session) return pid;
    }
    return std::nullopt;
}

bool isStopped(pid_t pid) {
    const auto state = processState(pid);
    return state && state->state == 'T';
}

class WrappedSuspendTest : public ::testing::TestWithParam<Wrapped> {
  protected:
    WrappedSuspendTest() {
        dir.write("elephant.led", texts.fileBytes());
        dir.write("wrapper", WrapperScript, true);
    }

    // An interactive shell with job control in the terminal, in the game's folder.
    PtyOptions shellOptions() const {
        PtyOptions options = gameOptions(dir);
        options.environment.emplace_back("GAME", options.program);
        options.environment.emplace_back("PS1", std::string(Prompt));
        options.program = "/bin/bash";
        options.arguments = {"--norc", "--noprofile", "-i"};
        return options;
    }

    // Waits until the shell has written its prompt after the given offset of its output.
    static bool promptsAfter(PtySession& shell, std::size_t from) {
        return shell.waitFor([from](const PtySession& s) {
            return s.output().find(Prompt, from) != std::string::npos;
        });
    }

    ScratchDir dir;
    TextLinesFixture texts = TextLinesFixture::standard();
};

// Ctrl-Z under a wrapper gives the terminal back and stops the game although the shell has taken
// the terminal back already; every fg brings it back in program mode, redrawn, with the keys
// stepping the herder and nothing echoed, however often it is done.
TEST_P(WrappedSuspendTest, EveryReturnFromCtrlZPlaysOn) {
    PtySession shell(shellOptions());
    ASSERT_TRUE(promptsAfter(shell, 0)) << shell.dump();
    shell.write(std::string(GetParam().command) + "\n");
    ASSERT_TRUE(startRound(shell, texts));
    const std::optional<pid_t> game = gameIn(::getsid(shell.pid()));
    ASSERT_TRUE(game.has_value());

    HerdModel model(texts.statusLines());
    const Step steps[] = {Step::Left, Step::Right};
    for (int round = 0; round < Suspensions; ++round) {
        SCOPED_TRACE("suspension " + std::to_string(round + 1));
        const std::size_t before = shell.bytesOut();
        shell.write(CtrlZ);
        ASSERT_TRUE(promptsAfter(shell, before)) << shell.dump();
        ASSERT_TRUE(shell.waitFor([&](const PtySession&) { return isStopped(*game); }))
            << "the game's state: " << processState(*game).value_or(ProcessState{}).state;
        shell.forgetScreen();
        shell.write("fg\n");
        ASSERT_TRUE(showsPlayfield(shell, model));
        const termios modes = shell.modes();
        EXPECT_EQ(modes.c_lflag & (ECHO | ICANON), 0u);
        const Step step = steps[round % 2];
        model.press(step);
        shell.write(arrowFor(step));
        ASSERT_TRUE(showsPlayfield(shell, model));
    }

    const std::size_t before = shell.bytesOut();
    shell.write(PtySession::functionKey(F10));
    ASSERT_TRUE(promptsAfter(shell, before)) << shell.dump();
    shell.write("exit\n");
    ASSERT_TRUE(endsWithStatusZero(shell));
}

INSTANTIATE_TEST_SUITE_P(Launches, WrappedSuspendTest,
                         ::testing::Values(Wrapped{"WrapperScript", "./wrapper"},
                                           Wrapped{"Subshell", "( \"$GAME\"; true )"}),
                         [](const ::testing::TestParamInfo<Wrapped>& info) {
                             return std::string(info.param.name);
                         });
}  // namespace
