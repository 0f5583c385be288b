#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "tests/e2e/BusyGame.h"
#include "tests/e2e/GameSession.h"

namespace {
struct FatalCase {
    std::string name;
    int signal;
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const FatalCase& c, std::ostream* out) { *out << c.name; }

std::vector<FatalCase> fatalCases() {
    return {
        {"USR1", SIGUSR1},     {"USR2", SIGUSR2}, {"ALRM", SIGALRM},   {"PIPE", SIGPIPE},
        {"VTALRM", SIGVTALRM}, {"PROF", SIGPROF}, {"XCPU", SIGXCPU},   {"XFSZ", SIGXFSZ},
        {"ILL", SIGILL},       {"TRAP", SIGTRAP}, {"SYS", SIGSYS},     {"PWR", SIGPWR},
        {"STKFLT", SIGSTKFLT}, {"IO", SIGIO},     {"SEGV", SIGSEGV},   {"BUS", SIGBUS},
        {"ABRT", SIGABRT},     {"FPE", SIGFPE},   {"RTMIN", SIGRTMIN}, {"RTMAX", SIGRTMAX},
    };
}

// The terminal as the program found it: modes exact, cursor shown, auto-wrap on.
void expectTerminalGivenBack(PtySession& game) {
    EXPECT_EQ(PtySession::modeDifference(game.modesBefore(), game.modes()), "");
    EXPECT_TRUE(game.cursor().visible) << game.dump();
    EXPECT_TRUE(game.wrapsAtRightMargin());
}

::testing::AssertionResult killedBy(PtySession& game, int signal) {
    const auto status = game.waitExit();
    if (!status) return ::testing::AssertionFailure() << "the program did not end";
    if (WIFSIGNALED(*status) && WTERMSIG(*status) == signal) return ::testing::AssertionSuccess();
    if (WIFSIGNALED(*status)) {
        return ::testing::AssertionFailure() << "ended by signal " << WTERMSIG(*status);
    }
    return ::testing::AssertionFailure() << "wait status " << *status;
}

class FatalSignalTest : public ::testing::TestWithParam<FatalCase> {};

// A signal whose default action ends the process gives the terminal back first, then still ends
// the process with that signal, as its default action would.
TEST_P(FatalSignalTest, TerminalIsGivenBackAndTheSignalEndsTheGame) {
    ScratchDir dir;
    const auto texts = TextLinesFixture::standard();
    dir.write("elephant.led", texts.fileBytes());
    PtySession game(gameOptions(dir));
    ASSERT_TRUE(startRound(game, texts));
    game.signal(GetParam().signal);
    ASSERT_TRUE(killedBy(game, GetParam().signal));
    expectTerminalGivenBack(game);
}

INSTANTIATE_TEST_SUITE_P(Signals, FatalSignalTest, ::testing::ValuesIn(fatalCases()),
                         [](const ::testing::TestParamInfo<FatalCase>& info) {
                             return info.param.name;
                         });

// A CPU-time limit reached (ulimit -t as a soft limit) in the middle of long work ends the game by
// SIGXCPU, with the terminal given back first.
TEST(FatalSignalLimitTest, CpuLimitReachedGivesTheTerminalBack) {
    BusyGame busy(Work::HugeRead);
    PtyOptions options;
    options.cpuSeconds = 1;
    ASSERT_EQ(busy.start(options), "");
    PtySession& game = busy.session();
    ASSERT_TRUE(killedBy(game, SIGXCPU));
    expectTerminalGivenBack(game);
}
}  // namespace
