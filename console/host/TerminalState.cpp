/*
 * Publishes the living state through an atomic pointer that signal handlers read, and lets them
 * end an input wait by a byte on the wake pipe.
 */
#include "console/host/TerminalState.h"

#include <unistd.h>

#include <cerrno>

#include "console/host/SoleInstance.h"

namespace {
// The signal handlers take no context: this is how they find the terminal.
std::atomic<TerminalState*> liveState{nullptr};
}  // namespace

TerminalState::TerminalState() noexcept { SoleInstance::claim(liveState, this, "HostTerminal"); }

TerminalState::~TerminalState() { SoleInstance::release(liveState, this); }

TerminalState* TerminalState::live() noexcept { return liveState.load(); }

bool TerminalState::endRequested() const noexcept {
    return endHooks.requested != nullptr && endHooks.requested();
}

void TerminalState::reportGone() const noexcept {
    if (endHooks.terminalGone != nullptr) endHooks.terminalGone();
}

void TerminalState::wake() const noexcept {
    // A handler may interrupt code between a failed call and its look at errno, so the value found
    // is put back.
    const int savedErrno = errno;
    const int fd = wakeWrite.load();
    if (fd >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}
