#include "console/host/TerminalWriter.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>

#include "console/MonotonicClock.h"
#include "console/Units.h"
#include "console/host/TerminalState.h"

namespace {
// How long a write still waits for room once an end has been requested, and what a signal
// handler waits at most: the terminal may be slow, or may never read again.
constexpr std::int64_t EndGraceNs = 200 * NanosecondsPerMillisecond;
// A pseudo-terminal does not always wake a writer when room appears (its reader's line discipline
// taking bytes from the queue makes room without a wake-up), so a wait for room tries again after
// this long at most.
constexpr std::int64_t RoomRetryNs = 50 * NanosecondsPerMillisecond;

std::int64_t monotonicNs() noexcept {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * NanosecondsPerSecond + now.tv_nsec;
}

// Waits until the terminal has room, a signal wakes the program's thread, RoomRetryNs have passed
// or the deadline has; false at the deadline.
bool waitForRoom(TerminalState& state, std::int64_t deadlineNs,
                 TerminalWriter::Caller caller) noexcept {
    pollfd fds[2] = {{state.outFd, POLLOUT, 0},
                     {caller == TerminalWriter::Caller::Program ? state.wakeRead : -1, POLLIN, 0}};
    std::int64_t wait = RoomRetryNs;
    if (deadlineNs != Never) {
        const std::int64_t left = deadlineNs - monotonicNs();
        if (left <= 0) return false;
        wait = std::min(wait, left);
    }
    // poll rather than ppoll: this runs in signal handlers too.
    ::poll(fds, 2,
           static_cast<int>((wait + NanosecondsPerMillisecond - 1) / NanosecondsPerMillisecond));
    if (fds[1].revents & POLLIN) {
        char drain[64];
        while (::read(state.wakeRead, drain, sizeof drain) > 0) {
        }
        state.wakeTaken = true;
    }
    return true;
}
}  // namespace

void TerminalWriter::open(int outFd, bool ownsOutput) noexcept {
    const int flags = ::fcntl(outFd, F_GETFL);
    toggleNonBlocking_ = !ownsOutput && flags >= 0 && (flags & O_NONBLOCK) == 0;
    outFlagsFound_ = flags;
    outputStuck_.store(false);
}

bool TerminalWriter::write(TerminalState& state, std::string_view bytes, Caller caller) noexcept {
    std::int64_t deadline = Never;
    if (caller == Caller::Handler) deadline = monotonicNs() + EndGraceNs;
    if (caller == Caller::LastTry) deadline = 0;
    while (!bytes.empty()) {
        const ssize_t n = ::write(state.outFd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (outputStuck_.load()) return false;
            if (deadline == Never && state.endRequested()) {
                deadline = monotonicNs() + EndGraceNs;
            }
            if (!waitForRoom(state, deadline, caller)) {
                outputStuck_.store(true);
                return false;
            }
            continue;
        }
        // The terminal is gone (EIO after a hang-up): nothing to show the bytes on, nobody to
        // play for.
        if (caller == Caller::Program) state.reportGone();
        return false;
    }
    return true;
}

void TerminalWriter::setNonBlocking(int outFd, bool on) const noexcept {
    if (toggleNonBlocking_) {
        ::fcntl(outFd, F_SETFL, on ? outFlagsFound_ | O_NONBLOCK : outFlagsFound_);
    }
}

bool TerminalWriter::stuck() const noexcept { return outputStuck_.load(); }

void TerminalWriter::setStuck(bool stuck) noexcept { outputStuck_.store(stuck); }
