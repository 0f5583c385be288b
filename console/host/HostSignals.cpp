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
// Whether runTrapped has set the divide trap's way back on this thread: per thread, so that a trap
// on another thread (the sound's) never jumps into the program's stack.
thread_local volatile sig_atomic_t trapArmed = 0;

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

void onBreak(int) {
    const int savedErrno = errno;
    if (HostSignalState* state = HostSignalState::live()) {
        const Signals::BreakHooks& hooks = state->breakHooks;
        if (hooks.silence != nullptr) hooks.silence(hooks.context);
        if (hooks.breakMark != nullptr) hooks.breakMark->set();
        state->terminal.wake();
    }
    errno = savedErrno;
}

void onTerminate(int signal) {
    const int savedErrno = errno;
    if (HostSignalState* state = HostSignalState::live()) {
        state->termination.store(signal);
        state->terminal.wake();
    }
    errno = savedErrno;
}

// The signal's default action, after the terminal is given back: the process ends as the signal
// would have ended it, with its usual status (and a core where the default makes one). Raised again
// with the default disposition and unblocked here, so that it takes effect before the handler
// returns; a fault that recurs on the return is ended by the same default.
void endAsTheDefault(int signal) {
    if (const HostSignalState* state = HostSignalState::live()) state->terminal.restore();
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
    HostSignalState* state = HostSignalState::live();
    if (trapArmed == 0 || state == nullptr) {
        if (state != nullptr) state->terminal.restore();
        ::signal(signal, SIG_DFL);
        return;
    }
    state->trapPosition = ServiceCall::offsetOf(info->si_addr);
    trapArmed = 0;
    siglongjmp(state->trapPoint, 1);
}

// Notes the disposition found the first time the signal is taken, for putBack.
void keepFound(HostSignalState& state, int signal) {
    if (state.changed[signal]) return;
    sigaction(signal, nullptr, &state.found[signal]);
    state.changed[signal] = true;
}

void handle(HostSignalState& state, int signal, void (*handler)(int)) {
    keepFound(state, signal);
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

// Takes the signal only while nobody else has: its disposition is still the default.
void handleIfDefault(HostSignalState& state, int signal, void (*handler)(int)) {
    struct sigaction now {};
    if (sigaction(signal, nullptr, &now) != 0) return;
    const bool ours = state.changed[signal];
    if (!ours && ((now.sa_flags & SA_SIGINFO) != 0 || now.sa_handler != SIG_DFL)) return;
    handle(state, signal, handler);
}
}  // namespace

HostSignals::HostSignals(TerminalHooks hooks) : state_(hooks) {}

HostSignals::~HostSignals() { putBack(); }

void HostSignals::install(const BreakHooks& hooks) {
    state_.breakHooks = hooks;
    state_.termination.store(0);
    state_.installed = true;
    // No SA_RESTART: a break or an end request must cut a wait short.
    handle(state_, SIGINT, onBreak);
    for (int signal : TerminatingSignals) handle(state_, signal, onTerminate);
    for (int signal : CrashSignals) handle(state_, signal, endAsTheDefault);
    for (int signal : EndingSignals) handleIfDefault(state_, signal, endAsTheDefault);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        handleIfDefault(state_, signal, endAsTheDefault);
    }
    keepFound(state_, SIGFPE);
    struct sigaction divide {};
    divide.sa_sigaction = onDivide;
    divide.sa_flags = SA_SIGINFO;
    sigemptyset(&divide.sa_mask);
    sigaction(SIGFPE, &divide, nullptr);
}

bool HostSignals::terminationPending() const noexcept { return state_.termination.load() != 0; }

void HostSignals::putBack() {
    if (!state_.installed) return;
    state_.installed = false;
    for (int signal = 1; signal < NSIG; ++signal) {
        if (!state_.changed[signal]) continue;
        sigaction(signal, &state_.found[signal], nullptr);
        state_.changed[signal] = false;
    }
}

void HostSignals::requestEnd() noexcept { onTerminate(SIGHUP); }

bool HostSignals::endRequested() noexcept {
    const HostSignalState* state = HostSignalState::live();
    return state != nullptr && state->termination.load() != 0;
}

void HostSignals::runTrapped(void (*body)(void* context), void* context) {
    HostSignalState* state = HostSignalState::live();
    // Without the signals there is no trap to arm: a trap takes the default action.
    if (state == nullptr) {
        body(context);
        return;
    }
    // The signal mask is saved with the point, so that the jump also unblocks SIGFPE again.
    if (sigsetjmp(state->trapPoint, 1) != 0) {
        FatalError::raiseAt(ErrorCode::DivisionByZero, state->trapPosition);
    }
    trapArmed = 1;
    body(context);
    trapArmed = 0;
}
