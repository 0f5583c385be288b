/*
 * Connects a program's screen output and key input to a pair of descriptors, with everything it
 * knows held in one TerminalState. Constructors fill that state through open(), and the destructor
 * undoes it in an order that keeps the descriptors usable until the modes are back. Normal calls
 * use the state directly, while the two static signal entries find it through
 * TerminalState::live(). Input waits poll the input together with the read end of a pipe, so that
 * a wake can end them early.
 */
#include "console/host/HostTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <initializer_list>
#include <string_view>

#include "console/MonotonicClock.h"
#include "console/Units.h"
#include "console/host/StandardDescriptors.h"
#include "console/host/TerminalCharsetChoice.h"

namespace {
// Rows come first, then columns, as in size().
constexpr TerminalSize FallbackSize{25, 80};
constexpr std::size_t ReadChunk = 4096;

// A deadline already reached gives a zero timeout, so ppoll only looks. With 2,500,000,000 ns as
// deadline and 1,000,000,000 as now, the result is 1 s and 500,000,000 ns. A difference too large
// for 64 bits becomes the longest wait instead of wrapping to a negative one.
timespec timeoutUntil(std::int64_t deadlineNs, std::int64_t nowNs) {
    std::int64_t remaining = 0;
    if (deadlineNs > nowNs) {
        if (__builtin_sub_overflow(deadlineNs, nowNs, &remaining)) remaining = INT64_MAX;
    }
    return timespec{static_cast<time_t>(remaining / NanosecondsPerSecond),
                    static_cast<long>(remaining % NanosecondsPerSecond)};
}
}  // namespace

TerminalCharset HostTerminal::chooseCharset(const char* forced, const char* codeset) {
    return TerminalCharsetChoice::choose(forced, codeset);
}

HostTerminal::HostTerminal(const MonotonicClock& clock, TerminalDevice device)
    : clock_(clock), charset_(TerminalCharsetChoice::ofEnvironment()) {
    open(device);
}

HostTerminal::HostTerminal(const MonotonicClock& clock, int terminalFd)
    : clock_(clock), charset_(TerminalCharsetChoice::ofEnvironment()) {
    open(TerminalDevice::shared(terminalFd));
}

void HostTerminal::open(TerminalDevice device) {
    state_.inFd = device.input;
    state_.outFd = device.output;
    state_.ownsIn = device.ownsInput;
    state_.ownsOut = device.ownsOutput;
    // Both ends must be terminals: with either one redirected, the modes and the kept standard
    // error are told there is none.
    state_.terminal = ::isatty(state_.inFd) && ::isatty(state_.outFd);
    state_.writer.open(state_.outFd, state_.ownsOut);
    int pipeFds[2];
    // Non-blocking matters at both ends: the drain loop in readInput stops on an empty pipe, and a
    // write to a full one cannot hang.
    if (::pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) == 0) {
        state_.wakeRead = StandardDescriptors::aboveStandard(pipeFds[0]);
        state_.wakeWrite.store(StandardDescriptors::aboveStandard(pipeFds[1]));
    }
    state_.modes.learn(state_.inFd, state_.terminal);
    state_.keptStderr.open(state_.terminal);
    state_.jobSignals.install();
}

HostTerminal::~HostTerminal() {
    // Runs first, while the descriptors it needs are still open.
    restore();
    state_.jobSignals.putBack();
    // Withdrawn before it is closed, so that a later load finds -1 and not a number the system may
    // have reused.
    const int write = state_.wakeWrite.exchange(-1);
    for (int fd : {write, state_.wakeRead}) {
        if (fd >= 0) ::close(fd);
    }
    state_.wakeRead = -1;
    state_.keptStderr.close();
    if (state_.ownsOut) ::close(state_.outFd);
    // One descriptor may serve both directions and must be closed only once.
    if (state_.ownsIn && state_.inFd != state_.outFd) ::close(state_.inFd);
    state_.inFd = state_.outFd = -1;
    state_.terminal = false;
    state_.endHooks = {};
}

void HostTerminal::enterProgramMode() {
    state_.wanted.store(true);
    state_.modes.enter(state_, TerminalWriter::Caller::Program);
}

void HostTerminal::restore() {
    const int savedErrno = errno;
    state_.wanted.store(false);
    state_.modes.restore(state_, TerminalWriter::Caller::Program);
    errno = savedErrno;
}

void HostTerminal::write(std::string_view bytes) {
    state_.writer.write(state_, bytes, TerminalWriter::Caller::Program);
}

TerminalSize HostTerminal::size() {
    // The mark is cleared before the question, so a change marked during the ioctl makes the next
    // call ask again.
    if (!state_.sizeStale.exchange(false)) return state_.knownSize;
    winsize window{};
    if (::ioctl(state_.outFd, TIOCGWINSZ, &window) != 0 || window.ws_row == 0 ||
        window.ws_col == 0) {
        state_.knownSize = FallbackSize;
    } else {
        state_.knownSize = TerminalSize{window.ws_row, window.ws_col};
    }
    return state_.knownSize;
}

TerminalCharset HostTerminal::charset() const { return charset_; }

// Reading and clearing in one step loses no request that arrives in between.
bool HostTerminal::takeRedrawRequest() { return state_.redraw.exchange(false); }

std::string HostTerminal::readInput(std::int64_t deadlineNs) {
    // ppoll skips a negative descriptor, so once the input is gone only the wake pipe is watched.
    pollfd fds[2] = {{state_.inputGone ? -1 : state_.inFd, POLLIN, 0},
                     {state_.wakeRead, POLLIN, 0}};
    const std::int64_t now = clock_.nowNs();
    // Only a wait takes the wakes: a look at what is there already leaves them for the wait that
    // follows it, which then ends at once. Taken there, a wake that came after the caller last
    // looked at the marks would be lost, and the wait would sleep through the request it brought.
    const bool waits = deadlineNs > now;
    // A wake that a write took already ends this wait before it starts.
    const timespec timeout = state_.wakeTaken ? timespec{} : timeoutUntil(deadlineNs, now);
    if (waits) state_.wakeTaken = false;
    std::string bytes;
    if (::ppoll(fds, 2, &timeout, nullptr) <= 0) return bytes;  // the deadline, or a signal
    if (waits && (fds[1].revents & POLLIN)) {
        char drain[64];
        // Empties the pipe, so several wakes end one wait, not one each.
        while (::read(state_.wakeRead, drain, sizeof drain) > 0) {
        }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        char buffer[ReadChunk];
        // Zero bytes mean the end on a pipe or file, but on a terminal only together with POLLHUP.
        // EINTR and EAGAIN leave the input in use.
        const ssize_t n = ::read(state_.inFd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.assign(buffer, static_cast<std::size_t>(n));
        } else if ((n == 0 && (!state_.terminal || (fds[0].revents & POLLHUP))) ||
                   (n < 0 && errno != EINTR && errno != EAGAIN)) {
            // End of input or a hung-up terminal: stop polling it, or every wait would spin,
            // and end as a hang-up would: there is nobody left to play.
            state_.inputGone = true;
            state_.reportGone();
        }
    }
    // A descriptor that is not open is reported at once by every poll, so it too is dropped, and
    // reported once.
    if ((fds[0].revents & POLLNVAL) && !state_.inputGone) {
        state_.inputGone = true;
        state_.reportGone();
    }
    return bytes;
}

bool HostTerminal::isTerminal() const { return state_.terminal; }

void HostTerminal::setEndHooks(EndHooks hooks) { state_.endHooks = hooks; }

void HostTerminal::wakeFromSignal() noexcept {
    if (const TerminalState* state = TerminalState::live()) state->wake();
}

void HostTerminal::restoreFromSignal() noexcept {
    const int savedErrno = errno;
    if (TerminalState* state = TerminalState::live()) {
        state->wanted.store(false);
        state->modes.restore(*state, TerminalWriter::Caller::Handler);
    }
    // The interrupted code may be about to test errno.
    errno = savedErrno;
}
