#include "console/host/sdl/FutexWord.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>

#include "console/MonotonicClock.h"
#include "console/Units.h"

namespace {

std::uint32_t* address(std::atomic<std::uint32_t>& word) {
    return reinterpret_cast<std::uint32_t*>(&word);
}
}  // namespace

void FutexWord::step() noexcept {
    word_.fetch_add(1, std::memory_order_seq_cst);
    wakeWaiters();
}

void FutexWord::set(std::uint32_t value) noexcept {
    word_.store(value, std::memory_order_seq_cst);
    wakeWaiters();
}

// A waiter is counted before the kernel compares the word, and a change is made before the count
// is read: either the change sees the waiter or the waiter sees the change.
void FutexWord::wait(std::uint32_t seen, std::int64_t timeoutNs) const noexcept {
    timespec timeout{};
    timeout.tv_sec = static_cast<time_t>(timeoutNs / NanosecondsPerSecond);
    timeout.tv_nsec = static_cast<long>(timeoutNs % NanosecondsPerSecond);
    waiters_.fetch_add(1, std::memory_order_seq_cst);
    syscall(SYS_futex, address(word_), FUTEX_WAIT_PRIVATE, seen,
            timeoutNs == Never ? nullptr : &timeout, nullptr, 0);
    waiters_.fetch_sub(1, std::memory_order_seq_cst);
}

// The error number is kept, for a signal handler that wakes.
void FutexWord::wakeWaiters() const noexcept {
    if (waiters_.load(std::memory_order_seq_cst) == 0) return;
    const int savedErrno = errno;
    syscall(SYS_futex, address(word_), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
    errno = savedErrno;
}
