#include "console/host/HostSignals.h"

#include <ucontext.h>
#include <unistd.h>

#include <array>
#include <atomic>

#include "console/BreakMark.h"
#include "console/ErrorCode.h"
#include "console/FatalError.h"
#include "console/ServiceCall.h"

namespace {
HostSignals::Targets targets{};
std::atomic<int> termination{0};
bool installed = false;

constexpr std::array<int, 3> TerminatingSignals{SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array<int, 3> CrashSignals{SIGSEGV, SIGBUS, SIGABRT};
constexpr std::array<int, 8> AllSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT,
                                        SIGSEGV, SIGBUS, SIGABRT, SIGFPE};
std::array<struct sigaction, AllSignals.size()> found{};

void onBreak(int) {
    const int savedErrno = errno;
    targets.silence();
    targets.breakMark->set();
    targets.wake();
    errno = savedErrno;
}

void onTerminate(int signal) {
    const int savedErrno = errno;
    termination.store(signal);
    targets.wake();
    errno = savedErrno;
}

void onCrash(int signal) {
    targets.restoreTerminal();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// The trap reports the address of the faulting instruction, as the processor would.
void onDivide(int, siginfo_t* info, void*) {
    FatalError::raiseAt(ErrorCode::DivisionByZero, ServiceCall::offsetOf(info->si_addr));
}

void handle(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}
}  // namespace

void HostSignals::install(const Targets& newTargets) {
    targets = newTargets;
    for (std::size_t i = 0; i < AllSignals.size(); ++i) sigaction(AllSignals[i], nullptr, &found[i]);
    installed = true;
    // No SA_RESTART: a break or an end request must cut a wait short.
    handle(SIGINT, onBreak);
    for (int signal : TerminatingSignals) handle(signal, onTerminate);
    for (int signal : CrashSignals) handle(signal, onCrash);
    struct sigaction divide {};
    divide.sa_sigaction = onDivide;
    divide.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&divide.sa_mask);
    sigaction(SIGFPE, &divide, nullptr);
}

void HostSignals::uninstall() {
    if (!installed) return;
    installed = false;
    for (std::size_t i = 0; i < AllSignals.size(); ++i) sigaction(AllSignals[i], &found[i], nullptr);
}

int HostSignals::pendingTermination() noexcept { return termination.load(); }
