#pragma once
// A 32-bit count that threads wait on without a lock: a change wakes those waiting on it, and a
// change that nobody waits for costs no system call. Its changes are a store and one system call,
// safe from an audio callback and from a signal handler.
#include <atomic>
#include <cstdint>

class FutexWord {
  public:
    std::uint32_t value() const noexcept { return word_.load(std::memory_order_seq_cst); }
    // Steps the count by one and wakes every waiter. Any thread; async-signal-safe.
    void step() noexcept;
    // Sets the count and wakes every waiter. Any thread; async-signal-safe.
    void set(std::uint32_t value) noexcept;
    // Blocks while the count is still `seen`, for `timeoutNs` at most (Never: no limit); may also
    // return early, so the caller looks again.
    void wait(std::uint32_t seen, std::int64_t timeoutNs) const noexcept;

  private:
    void wakeWaiters() const noexcept;

    mutable std::atomic<std::uint32_t> word_{0};
    mutable std::atomic<int> waiters_{0};
    static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
};
