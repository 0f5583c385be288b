#include "console/host/HostSignals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "console/BreakMark.h"
#include "console/ErrorCode.h"
#include "console/FatalError.h"

namespace {
std::atomic<int> silenced{0};
std::atomic<int> woken{0};
std::atomic<int> restored{0};
void silence() noexcept { ++silenced; }
void wake() noexcept { ++woken; }
void restoreTerminal() noexcept { ++restored; }

class HostSignalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        silenced = woken = restored = 0;
        HostSignals::install({&mark, &silence, &wake, &restoreTerminal});
    }
    void TearDown() override { HostSignals::uninstall(); }

    BreakMark mark;
};

// Ctrl-C is the break notification: the sound stops, the mark is set and the wait is cut short;
// the program goes on.
TEST_F(HostSignalsTest, InterruptIsTheBreak) {
    ASSERT_EQ(::raise(SIGINT), 0);
    EXPECT_TRUE(mark.take());
    EXPECT_EQ(silenced.load(), 1);
    EXPECT_EQ(woken.load(), 1);
    EXPECT_EQ(restored.load(), 0);
}

// A terminating signal is noted for the program's thread to act on and wakes its wait.
TEST_F(HostSignalsTest, TerminationIsNotedAndWakes) {
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_EQ(HostSignals::pendingTermination(), SIGTERM);
    EXPECT_EQ(woken.load(), 1);
    EXPECT_FALSE(mark.pending());
}

// uninstall() puts back the dispositions that install() found.
TEST(HostSignalsUninstallTest, PutsBackWhatItFound) {
    BreakMark mark;
    struct sigaction before {};
    sigaction(SIGINT, nullptr, &before);
    HostSignals::install({&mark, &silence, &wake, &restoreTerminal});
    struct sigaction during {};
    sigaction(SIGINT, nullptr, &during);
    EXPECT_NE(during.sa_handler, before.sa_handler);
    HostSignals::uninstall();
    struct sigaction after {};
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

int reportPipe = -1;

// A real division, which the processor traps; kept from the sanitizer, which would report first.
[[gnu::no_sanitize_undefined, gnu::noinline]] int divide(int dividend, int divisor) {
    return dividend / divisor;
}
void reportCode(const FatalReport& report) {
    const auto code = static_cast<unsigned char>(report.code);
    [[maybe_unused]] ssize_t n = ::write(reportPipe, &code, 1);
    _exit(0);
}

// A crash gives the terminal back before the default action; a divide trap is the fatal error
// "Division by zero". Each runs in a child, which it ends.
TEST(HostSignalsTrapTest, DivideTrapIsDivisionByZeroAndCrashRestores) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    int crashFds[2];
    ASSERT_EQ(pipe(crashFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        BreakMark mark;
        reportPipe = fds[1];
        FatalError::setEnding(&reportCode);
        HostSignals::install({&mark, &silence, &wake, &restoreTerminal});
        volatile int dividend = 7;
        volatile int zero = 0;
        volatile int quotient = divide(dividend, zero);
        (void)quotient;
        _exit(1);
    }
    close(fds[1]);
    unsigned char code = 0;
    const ssize_t got = read(fds[0], &code, 1);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(got, 1) << "child status " << status;
    EXPECT_EQ(code, static_cast<unsigned char>(ErrorCode::DivisionByZero));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const pid_t crasher = fork();
    ASSERT_GE(crasher, 0);
    if (crasher == 0) {
        BreakMark mark;
        HostSignals::install({&mark, &silence, &wake, [] () noexcept {
                                  const char restoredMark = 'R';
                                  [[maybe_unused]] ssize_t n = ::write(reportPipe, &restoredMark, 1);
                              }});
        reportPipe = crashFds[1];
        ::raise(SIGABRT);
        _exit(1);
    }
    close(crashFds[1]);
    char restoredMark = 0;
    ASSERT_EQ(read(crashFds[0], &restoredMark, 1), 1);
    EXPECT_EQ(restoredMark, 'R');
    waitpid(crasher, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT);
    close(fds[0]);
    close(crashFds[0]);
}
}  // namespace
