#pragma once
// The Ctrl-Break mark: set from signal context, taken (read and cleared in one step) by the key
// poll and by the music player when it queues an entry. Nothing else may touch it.
#include <atomic>

class BreakMark {
  public:
    // Async-signal-safe.
    void set() noexcept { mark_.store(true, std::memory_order_release); }
    // True when a break was pending; clears it. Several breaks before one take count as one.
    bool take() noexcept { return mark_.exchange(false, std::memory_order_acq_rel); }
    bool pending() const noexcept { return mark_.load(std::memory_order_acquire); }

  private:
    std::atomic<bool> mark_{false};
    static_assert(std::atomic<bool>::is_always_lock_free);
};
