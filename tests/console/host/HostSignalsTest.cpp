#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>

#include "console/BreakMark.h"
#include "console/ErrorCode.h"
#include "console/FatalError.h"
#include "console/ServiceCall.h"
#include "console/host/HostSignals.h"
#include "tests/support/FakeConsole.h"

namespace {
std::atomic<int> silenced{0};
std::atomic<int> woken{0};
std::atomic<int> restored{0};
void silence(void*) noexcept { ++silenced; }
void wake() noexcept { ++woken; }
void restoreTerminal() noexcept { ++restored; }

class HostSignalsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        silenced = woken = restored = 0;
        signals.install({&mark, &silence, nullptr});
    }
    void TearDown() override { signals.putBack(); }

    BreakMark mark;
    HostSignals signals{{&wake, &restoreTerminal}};
};

// Ctrl-C is the break notification: the sound stops, the mark is set and the wait is cut short;
// the program goes on.
TEST_F(HostSignalsTest, InterruptIsTheBreak) {
    ASSERT_EQ(::raise(SIGINT), 0);
    EXPECT_TRUE(mark.take());
    EXPECT_EQ(silenced.load(), 1);
    EXPECT_EQ(woken.load(), 1);
    EXPECT_EQ(restored.load(), 0);
    EXPECT_FALSE(signals.terminationPending());
}

// Each terminating signal is noted for the program's thread to act on and wakes its wait; a new
// install starts with none pending.
TEST_F(HostSignalsTest, TerminationIsNotedAndWakes) {
    for (int signal : {SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(signal);
        signals.install({&mark, &silence, nullptr});
        woken = 0;
        ASSERT_FALSE(signals.terminationPending());
        ASSERT_EQ(::raise(signal), 0);
        EXPECT_TRUE(signals.terminationPending());
        EXPECT_TRUE(HostSignals::endRequested());
        EXPECT_EQ(woken.load(), 1);
        EXPECT_FALSE(mark.pending());
    }
}

// The host's own request to end (the terminal gone) is taken as a hang-up: pending, and the wait
// is woken.
TEST_F(HostSignalsTest, HostRequestEndsAsAHangUp) {
    ASSERT_FALSE(HostSignals::endRequested());
    HostSignals::requestEnd();
    EXPECT_TRUE(signals.terminationPending());
    EXPECT_TRUE(HostSignals::endRequested());
    EXPECT_EQ(woken.load(), 1);
}

// putBack() puts back the dispositions that install() found, once however often it runs.
TEST(HostSignalsPutBackTest, PutsBackWhatItFound) {
    BreakMark mark;
    struct sigaction before {};
    sigaction(SIGINT, nullptr, &before);
    HostSignals signals({&wake, &restoreTerminal});
    signals.install({&mark, &silence, nullptr});
    struct sigaction during {};
    sigaction(SIGINT, nullptr, &during);
    EXPECT_NE(during.sa_handler, before.sa_handler);
    signals.putBack();
    signals.putBack();
    struct sigaction after {};
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    for (int signal : {SIGUSR1, SIGPIPE, SIGRTMIN}) {
        sigaction(signal, nullptr, &after);
        EXPECT_EQ(after.sa_handler, SIG_DFL) << signal;
    }
}

// A second set of signals while one lives is a programming error: the process ends, saying so,
// instead of two sets sharing what their handlers reach.
TEST(HostSignalsSoleTest, ASecondWhileOneLivesIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    HostSignals first({&wake, &restoreTerminal});
    EXPECT_DEATH(
        {
            HostSignals second({&wake, &restoreTerminal});
        },
        "a second HostSignals while one lives");
}

int reportPipe = -1;

// A real division, which the processor traps; kept from the sanitizer, which would report first.
[[gnu::no_sanitize_undefined, gnu::noinline]] int divide(int dividend, int divisor) {
    return dividend / divisor;
}
void divideByZero(void*) {
    volatile int dividend = 7;
    volatile int zero = 0;
    volatile int quotient = divide(dividend, zero);
    (void)quotient;
}

// The code and the position of the report, to the parent.
struct TrapReport {
    unsigned char code = 0;
    std::uint32_t position = 0;
};
void sendReport(void* /*context*/, const FatalReport& report) {
    const TrapReport sent{static_cast<unsigned char>(report.code), report.position};
    [[maybe_unused]] ssize_t n = ::write(reportPipe, &sent, sizeof sent);
    _exit(0);
}

// Runs the child in a forked process and returns what it wrote to the pipe, or nothing.
template <typename Child>
std::string runChild(Child child, int& status) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A child that crashes leaves no core file behind.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::close(fds[0]);
        reportPipe = fds[1];
        child();
        _exit(1);
    }
    ::close(fds[1]);
    std::string got;
    char buffer[256];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) got.append(buffer, n);
    ::close(fds[0]);
    ::waitpid(pid, &status, 0);
    return got;
}

// A divide trap under runTrapped is the fatal error "Division by zero" at the address of the
// faulting instruction, which lies in the dividing function; the report is made outside the
// handler, and the program still ends with status 0.
TEST(HostSignalsTrapTest, DivideTrapIsDivisionByZeroAtTheTrap) {
    int status = 0;
    const std::string got = runChild(
        [] {
            BreakMark mark;
            FatalError::setEnding({&sendReport, nullptr});
            HostSignals signals({&wake, &restoreTerminal});
            signals.install({&mark, &silence, nullptr});
            HostSignals::runTrapped(&divideByZero, nullptr);
        },
        status);
    ASSERT_EQ(got.size(), sizeof(TrapReport)) << "child status " << status;
    TrapReport report;
    std::memcpy(&report, got.data(), sizeof report);
    EXPECT_EQ(report.code, static_cast<unsigned char>(ErrorCode::DivisionByZero));
    const std::uint32_t function = ServiceCall::offsetOf(reinterpret_cast<const void*>(&divide));
    constexpr std::uint32_t FunctionBytes = 256;
    EXPECT_GE(report.position, function);
    EXPECT_LT(report.position, function + FunctionBytes);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// On a started console the trap's report goes through the one fatal path: the report's line on the
// screen, the display given back with it shown, kind 3, status 0.
TEST(HostSignalsTrapTest, DivideTrapReportsThroughTheConsole) {
    int status = 0;
    const std::string got = runChild(
        [] {
            FakeConsole fake;
            HostSignals signals({&wake, &restoreTerminal});
            signals.install({&fake.console.breakMark, &silence, nullptr});
            try {
                HostSignals::runTrapped(&divideByZero, nullptr);
            } catch (const ProcessExited&) {
                const std::string shown =
                    fake.presentation.row(2) + (fake.presentation.taken() ? " taken" : " given") +
                    " kind " + std::to_string(static_cast<int>(fake.console.terminationKind()));
                [[maybe_unused]] ssize_t n = ::write(reportPipe, shown.data(), shown.size());
                _exit(0);
            }
        },
        status);
    ASSERT_EQ(got.rfind("Division by zero at address ", 0), 0u) << got;
    const std::string address = got.substr(std::string("Division by zero at address ").size());
    EXPECT_EQ(address.substr(4, 1), ":") << got;
    EXPECT_EQ(address.substr(9), " given kind 3") << got;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

void restoreAndMark() noexcept {
    const char restoredMark = 'R';
    [[maybe_unused]] ssize_t n = ::write(reportPipe, &restoredMark, 1);
}

struct CrashCase {
    const char* crash;
    void (*cause)();
    int signal;
};

void sendFpe(void*) { ::kill(::getpid(), SIGFPE); }

// A crash, a divide trap where no safe point is set, a SIGFPE sent rather than trapped, and every
// other signal whose default action ends the process give the terminal back before that default
// action, which still ends the process with that signal.
TEST(HostSignalsTrapTest, CrashRestoresTheTerminalFirst) {
    const CrashCase cases[] = {
        {"abort", [] { ::raise(SIGABRT); }, SIGABRT},
        {"divide outside runTrapped", [] { divideByZero(nullptr); }, SIGFPE},
        {"SIGFPE sent under runTrapped", [] { HostSignals::runTrapped(&sendFpe, nullptr); },
         SIGFPE},
        {"SIGUSR1", [] { ::raise(SIGUSR1); }, SIGUSR1},
        {"SIGPIPE", [] { ::raise(SIGPIPE); }, SIGPIPE},
        {"SIGXCPU", [] { ::raise(SIGXCPU); }, SIGXCPU},
        {"SIGILL", [] { ::raise(SIGILL); }, SIGILL},
        {"SIGRTMAX", [] { ::raise(SIGRTMAX); }, SIGRTMAX},
    };
    for (const CrashCase& c : cases) {
        SCOPED_TRACE(c.crash);
        int status = 0;
        const std::string got = runChild(
            [&c] {
                BreakMark mark;
                HostSignals signals({&wake, &restoreAndMark});
                signals.install({&mark, &silence, nullptr});
                c.cause();
            },
            status);
        EXPECT_EQ(got, "R");
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
    }
}
// A signal whose default action would end the process, but which whoever started the program
// ignores, stays ignored: the program goes on.
TEST(HostSignalsTrapTest, IgnoredSignalStaysIgnored) {
    int status = 0;
    const std::string got = runChild(
        [] {
            ::signal(SIGUSR2, SIG_IGN);
            BreakMark mark;
            HostSignals signals({&wake, &restoreAndMark});
            signals.install({&mark, &silence, nullptr});
            ::raise(SIGUSR2);
            [[maybe_unused]] ssize_t n = ::write(reportPipe, "on", 2);
            _exit(0);
        },
        status);
    EXPECT_EQ(got, "on");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
}  // namespace
