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
// The other signals whose default action ends the process (the real-time ones aside). Each is
// taken only while its disposition is the default: one that whoever started the program ignores,
// or that a tool such as a profiler handles, stays theirs.
constexpr int EndingSignals[] = {
    SIGUSR1,   SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF,
    SIGXCPU,   SIGXFSZ, SIGILL,  SIGTRAP, SIGSYS,    SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// The dispositions found at the first install, by signal number, and which of them were changed.
std::array<struct sigaction, NSIG> found{};
std::array<bool, NSIG> changed{};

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

// The signal's default action, after the terminal is given back: the process ends as the signal
// would have ended it, with its usual status (and a core where the default makes one). Raised again
// with the default disposition and unblocked here, so that it takes effect before the handler
// returns; a fault that recurs on the return is ended by the same default.
void endAsTheDefault(int signal) {
    terminal.restore();
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    ::raise(signal);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// A divide trap is synchronous: it comes from the program's own arithmetic on the program's thread,
// never from inside a library call that holds a lock. So the handler notes the address of the
// faulting instruction (plain arithmetic on it) and jumps back to the point runTrapped set, which
// is as safe as returning; the whole report runs from there, outside signal context. With no point
// set on this thread there is nothing to go back to: the terminal is given back and the default
// action taken, since returning would only run the faulting instruction again. A SIGFPE sent by
// another process (or raised) is no trap: it ends the process as any other fatal signal does.
void onDivide(int signal, siginfo_t* info, void*) {
    if (info->si_code <= 0) {
        endAsTheDefault(signal);
        return;
    }
    if (trapArmed == 0) {
        terminal.restore();
        ::signal(signal, SIG_DFL);
        return;
    }
    trapPosition = ServiceCall::offsetOf(info->si_addr);
    trapArmed = 0;
    siglongjmp(trapPoint, 1);
}

// Notes the disposition found the first time the signal is taken, for putBack.
void keepFound(int signal) {
    if (changed[signal]) return;
    sigaction(signal, nullptr, &found[signal]);
    changed[signal] = true;
}

void handle(int signal, void (*handler)(int)) {
    keepFound(signal);
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

// Takes the signal only while nobody else has: its disposition is still the default.
void handleIfDefault(int signal, void (*handler)(int)) {
    struct sigaction now {};
    if (sigaction(signal, nullptr, &now) != 0) return;
    const bool ours = changed[signal];
    if (!ours && ((now.sa_flags & SA_SIGINFO) != 0 || now.sa_handler != SIG_DFL)) return;
    handle(signal, handler);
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
    installed = true;
    // No SA_RESTART: a break or an end request must cut a wait short.
    handle(SIGINT, onBreak);
    for (int signal : TerminatingSignals) handle(signal, onTerminate);
    for (int signal : CrashSignals) handle(signal, endAsTheDefault);
    for (int signal : EndingSignals) handleIfDefault(signal, endAsTheDefault);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        handleIfDefault(signal, endAsTheDefault);
    }
    keepFound(SIGFPE);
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
    for (int signal = 1; signal < NSIG; ++signal) {
        if (!changed[signal]) continue;
        sigaction(signal, &found[signal], nullptr);
        changed[signal] = false;
    }
}

void HostSignals::requestEnd() noexcept { onTerminate(SIGHUP); }

bool HostSignals::endRequested() noexcept { return termination.load() != 0; }

void HostSignals::runTrapped(void (*body)(void* context), void* context) {
    // The signal mask is saved with the point, so that the jump also unblocks SIGFPE again.
    if (sigsetjmp(trapPoint, 1) != 0) {
        FatalError::raiseAt(ErrorCode::DivisionByZero, trapPosition);
    }
    trapArmed = 1;
    body(context);
    trapArmed = 0;
}
