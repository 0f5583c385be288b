#include "console/host/HostSignals.h"

#include <setjmp.h>
#include <signal.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>

#include "console/BreakMark.h"
#include "console/ErrorCode.h"
#include "console/FatalError.h"
#include "console/ServiceCall.h"

namespace {
HostSignals::TerminalHooks terminal{};
Signals::BreakHooks breakHooks{};
std::atomic<int> termination{0};
bool installed = false;

// The divide trap's way back to the program's thread: the point runTrapped set, whether it is set
// on the thread the trap hit (so that a trap on another thread, the sound's, never jumps into the
// program's stack), and the trap's address as the handler found it.
sigjmp_buf trapPoint;
thread_local volatile sig_atomic_t trapArmed = 0;
volatile std::uint32_t trapPosition = 0;

constexpr std::array<int, 3> TerminatingSignals{SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array<int, 3> CrashSignals{SIGSEGV, SIGBUS, SIGABRT};
constexpr std::array<int, 8> AllSignals{SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,
                                        SIGSEGV, SIGBUS,  SIGABRT, SIGFPE};
std::array<struct sigaction, AllSignals.size()> found{};

void onBreak(int) {
    const int savedErrno = errno;
    if (breakHooks.silence != nullptr) breakHooks.silence(breakHooks.context);
    if (breakHooks.breakMark != nullptr) breakHooks.breakMark->set();
    terminal.wake();
    errno = savedErrno;
}

void onTerminate(int signal) {
    const int savedErrno = errno;
    termination.store(signal);
    terminal.wake();
    errno = savedErrno;
}

void onCrash(int signal) {
    terminal.restore();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// A divide trap is synchronous: it comes from the program's own arithmetic on the program's thread,
// never from inside a library call that holds a lock. So the handler notes the address of the
// faulting instruction (plain arithmetic on it) and jumps back to the point runTrapped set, which
// is as safe as returning; the whole report runs from there, outside signal context. With no point
// set on this thread there is nothing to go back to: the terminal is given back and the default
// action taken, since returning would only run the faulting instruction again.
void onDivide(int signal, siginfo_t* info, void*) {
    if (trapArmed == 0) {
        terminal.restore();
        ::signal(signal, SIG_DFL);
        return;
    }
    trapPosition = ServiceCall::offsetOf(info->si_addr);
    trapArmed = 0;
    siglongjmp(trapPoint, 1);
}

void handle(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

void noWake() noexcept {}
void noRestore() noexcept {}
}  // namespace

HostSignals::HostSignals(TerminalHooks hooks) {
    terminal = hooks;
    if (terminal.wake == nullptr) terminal.wake = &noWake;
    if (terminal.restore == nullptr) terminal.restore = &noRestore;
}

HostSignals::~HostSignals() { putBack(); }

void HostSignals::install(const BreakHooks& hooks) {
    breakHooks = hooks;
    termination.store(0);
    if (!installed) {
        for (std::size_t i = 0; i < AllSignals.size(); ++i) {
            sigaction(AllSignals[i], nullptr, &found[i]);
        }
    }
    installed = true;
    // No SA_RESTART: a break or an end request must cut a wait short.
    handle(SIGINT, onBreak);
    for (int signal : TerminatingSignals) handle(signal, onTerminate);
    for (int signal : CrashSignals) handle(signal, onCrash);
    struct sigaction divide {};
    divide.sa_sigaction = onDivide;
    divide.sa_flags = SA_SIGINFO;
    sigemptyset(&divide.sa_mask);
    sigaction(SIGFPE, &divide, nullptr);
}

bool HostSignals::terminationPending() const noexcept { return termination.load() != 0; }

void HostSignals::putBack() {
    if (!installed) return;
    installed = false;
    for (std::size_t i = 0; i < AllSignals.size(); ++i)
        sigaction(AllSignals[i], &found[i], nullptr);
}

void HostSignals::runTrapped(void (*body)(void* context), void* context) {
    // The signal mask is saved with the point, so that the jump also unblocks SIGFPE again.
    if (sigsetjmp(trapPoint, 1) != 0) {
        FatalError::raiseAt(ErrorCode::DivisionByZero, trapPosition);
    }
    trapArmed = 1;
    body(context);
    trapArmed = 0;
}
