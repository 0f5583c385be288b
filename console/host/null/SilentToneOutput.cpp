/*
 * Stands in for a sound device by counting ticks, passing them to the connected source while it
 * sounds and logging the changes of its tone. One mutex guards the source pointer, the counters,
 * the hook and the log, so ticks may come from a thread other than the waiting one. The change
 * count is what a blocked wait compares with the value its caller last saw.
 */
#include "console/host/null/SilentToneOutput.h"

#include <chrono>

namespace {
// A blocked wait gives up after this and lets its caller look again.
constexpr std::chrono::milliseconds BlockedWaitLimit{50};
}  // namespace

SilentToneOutput::SilentToneOutput(Waits waits) : waitsMode_(waits) {}

void SilentToneOutput::connect(ToneSource* source) {
    std::lock_guard lock(mutex_);
    source_ = source;
}

void SilentToneOutput::toneChanged() noexcept {
    std::lock_guard lock(mutex_);
    if (source_ != nullptr) record(*source_);
    ++changeCount_;
    changed_.notify_all();
}

std::uint32_t SilentToneOutput::changeCount() const noexcept {
    std::lock_guard lock(mutex_);
    return changeCount_;
}

void SilentToneOutput::awaitChange(std::uint32_t seen) {
    std::function<void()> hook;
    {
        std::lock_guard lock(mutex_);
        ++waits_;
        // Copied so that the hook runs without the lock; it may then tick this output, whose mutex
        // is not recursive.
        hook = waitHook_;
    }
    if (hook) return hook();
    if (waitsMode_ == Waits::DeliverTick) return tick();
    std::unique_lock lock(mutex_);
    // The predicate catches a change made before the wait began and ignores spurious wake-ups.
    changed_.wait_for(lock, BlockedWaitLimit, [&] { return changeCount_ != seen; });
}

void SilentToneOutput::closeDevice() {
    std::lock_guard lock(mutex_);
    ++closes_;
}

// The lock is held across onTick so that a test's ticks and a helper thread's recording interleave
// only between ticks; the source never calls back into the output from its tick.
void SilentToneOutput::tick(std::uint64_t count) {
    std::lock_guard lock(mutex_);
    for (std::uint64_t i = 0; i < count; ++i) {
        ++elapsed_;
        // Silent ticks still count as elapsed, but they neither reach the source nor raise the
        // change count.
        if (source_ == nullptr || !source_->toneState().sounding) continue;
        source_->onTick();
        record(*source_);
        ++changeCount_;
    }
    changed_.notify_all();
}

std::uint64_t SilentToneOutput::tickUntilSilent(std::uint64_t limit) {
    std::uint64_t elapsed = 0;
    while (elapsed < limit) {
        {
            std::lock_guard lock(mutex_);
            if (source_ == nullptr || !source_->toneState().sounding) break;
        }
        // tick locks the mutex itself, so the check above gives it up first.
        tick();
        ++elapsed;
    }
    return elapsed;
}

std::uint64_t SilentToneOutput::ticksElapsed() const {
    std::lock_guard lock(mutex_);
    return elapsed_;
}

std::vector<SilentToneOutput::Change> SilentToneOutput::changes() const {
    std::lock_guard lock(mutex_);
    return changes_;
}

std::uint64_t SilentToneOutput::waits() const {
    std::lock_guard lock(mutex_);
    return waits_;
}

std::uint64_t SilentToneOutput::closes() const {
    std::lock_guard lock(mutex_);
    return closes_;
}

void SilentToneOutput::setWaitHook(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    waitHook_ = std::move(hook);
}

// Needs the mutex held by the caller. A state equal to the last one adds no entry, so a tone
// unchanged over three ticks is logged once, at the tick when it began.
void SilentToneOutput::record(ToneSource& source) {
    const ToneState state = source.toneState();
    if (state == last_) return;
    last_ = state;
    changes_.push_back(Change{elapsed_, state});
}
