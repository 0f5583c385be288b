#include "console/host/TerminalJobSignals.h"

#include <cerrno>
#include <initializer_list>
#include <iterator>

#include "console/host/JobControl.h"
#include "console/host/TerminalState.h"

namespace {
constexpr int OwnSignals[TerminalJobSignals::OwnSignalCount] = {SIGWINCH, SIGTSTP, SIGCONT};

// The handler, with the signals it holds off while it runs.
void setHandler(int signal, void (*handler)(int),
                std::initializer_list<int> heldOff = {}) noexcept {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int held : heldOff) sigaddset(&action.sa_mask, held);
    ::sigaction(signal, &action, nullptr);
}

bool isPending(int signal) noexcept {
    sigset_t pending;
    sigemptyset(&pending);
    return ::sigpending(&pending) == 0 && sigismember(&pending, signal) == 1;
}

void onResize(int) {
    TerminalState* state = TerminalState::live();
    if (state == nullptr) return;
    state->sizeStale.store(true);
    state->redraw.store(true);
    state->wake();
}

void onSuspend(int signal);
void onContinue(int signal);

// A continue waits until the suspension has given the terminal back and a suspension until a
// continue has taken it again: the two never run nested, so that a continue always ends in
// program mode.
void takeSuspension() noexcept { setHandler(SIGTSTP, onSuspend, {SIGCONT}); }
void takeContinue() noexcept { setHandler(SIGCONT, onContinue, {SIGTSTP}); }

// Gives the terminal back, then stops as the default action would; runs on after the continue.
// Where nobody could resume the program the stop is not taken at all: the kernel would discard it
// anyway, and the game goes on as if the key had not been pressed.
void onSuspend(int signal) {
    const int savedErrno = errno;
    TerminalState* state = TerminalState::live();
    if (state == nullptr || !JobControl::stopCanBeResumed()) {
        errno = savedErrno;
        return;
    }
    state->modes.restore(*state, TerminalWriter::Caller::Handler);
    // A continue sent while the terminal was being given back (fg typed at once) has resumed the
    // job already: a stop now would not be resumed by anybody.
    if (!isPending(SIGCONT)) {
        setHandler(signal, SIG_DFL);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signal);
        ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
        ::raise(signal);
        takeSuspension();
    }
    errno = savedErrno;
}

// Back from a stop, whoever sent it: program mode again and the whole grid redrawn. In the
// background (a bg) the mode change stops the program until the shell brings it to the
// foreground, as for any program that takes the terminal.
void onContinue(int) {
    const int savedErrno = errno;
    TerminalState* state = TerminalState::live();
    if (state != nullptr) {
        if (state->wanted.load()) state->modes.enter(*state, TerminalWriter::Caller::Handler);
        state->sizeStale.store(true);
        state->redraw.store(true);
        state->wake();
    }
    errno = savedErrno;
}
}  // namespace

void TerminalJobSignals::install() noexcept {
    for (std::size_t i = 0; i < std::size(OwnSignals); ++i) {
        ::sigaction(OwnSignals[i], nullptr, &found_[i]);
    }
    setHandler(SIGWINCH, onResize);
    takeSuspension();
    takeContinue();
    installed_ = true;
}

void TerminalJobSignals::putBack() noexcept {
    if (!installed_) return;
    for (std::size_t i = 0; i < std::size(OwnSignals); ++i) {
        ::sigaction(OwnSignals[i], &found_[i], nullptr);
    }
    installed_ = false;
}
