#include "console/host/sdl/SdlWakeUp.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>

#include "console/MonotonicClock.h"
#include "console/Units.h"
#include "console/host/sdl/SdlLibrary.h"
#include "console/host/sdl/SignalsHeld.h"

namespace {
// The write end for the handlers, -1 while no SdlWakeUp lives.
std::atomic<int> wakeFd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr char WakeByte = 1;
constexpr char StopByte = 0;
constexpr std::size_t DrainBytes = 64;

void writeByte(int fd, char byte) noexcept {
    while (::write(fd, &byte, 1) < 0 && errno == EINTR) {
    }
}
}  // namespace

SdlWakeUp::SdlWakeUp(const SdlLibrary& sdl, Mode mode) : sdl_(sdl) {
    int fds[2];
    // The window's own wait empties the pipe without blocking on it.
    if (::pipe2(fds, O_CLOEXEC | (mode == Mode::OwnWait ? O_NONBLOCK : 0)) != 0) return;
    readFd_ = fds[0];
    writeFd_ = fds[1];
    // A handler never blocks on a full pipe: one byte waiting is as good as many.
    ::fcntl(writeFd_, F_SETFL, O_NONBLOCK);
    if (mode == Mode::IntoSdlQueue) {
        const SignalsHeld held;
        thread_ = std::thread([this] { run(); });
    }
    wakeFd.store(writeFd_);
}

SdlWakeUp::~SdlWakeUp() {
    // The handlers run on the program's thread, the only one that takes signals, and so does
    // this: none is between reading the descriptor and writing to it when it closes.
    wakeFd.store(-1);
    if (thread_.joinable()) {
        // The stop byte may have to wait behind wake bytes; the write end blocks for it.
        ::fcntl(writeFd_, F_SETFL, 0);
        writeByte(writeFd_, StopByte);
        thread_.join();
    }
    if (readFd_ >= 0) ::close(readFd_);
    if (writeFd_ >= 0) ::close(writeFd_);
}

void SdlWakeUp::wakeFromSignal() noexcept {
    const int savedErrno = errno;
    const int fd = wakeFd.load();
    if (fd >= 0) writeByte(fd, WakeByte);
    errno = savedErrno;
}

void SdlWakeUp::wake() noexcept {
    if (writeFd_ >= 0) writeByte(writeFd_, WakeByte);
}

bool SdlWakeUp::wait(std::int64_t timeoutNs) {
    // Without a pipe (none could be made) this is a sleep that only a signal cuts short.
    pollfd entry{readFd_, POLLIN, 0};
    timespec limit{};
    if (timeoutNs != Never) {
        limit.tv_sec = static_cast<time_t>(timeoutNs / NanosecondsPerSecond);
        limit.tv_nsec = static_cast<long>(timeoutNs % NanosecondsPerSecond);
    }
    // A signal that comes during the wait ends it by its byte or by EINTR, whichever is first.
    const int ready = ::ppoll(&entry, 1, timeoutNs != Never ? &limit : nullptr, nullptr);
    if (ready == 0 || (ready < 0 && errno != EINTR)) return false;
    char bytes[DrainBytes];
    while (::read(readFd_, bytes, sizeof bytes) > 0) {
    }
    return true;
}

void SdlWakeUp::run() {
    for (;;) {
        char bytes[DrainBytes];
        const ssize_t n = ::read(readFd_, bytes, sizeof bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        for (ssize_t i = 0; i < n; ++i) {
            if (bytes[i] == StopByte) return;
        }
        SDL_Event event{};
        event.type = SDL_USEREVENT;
        sdl_.pushEvent(&event);
    }
}
