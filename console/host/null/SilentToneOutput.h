#pragma once
// The silent twin of the host tone output, for tests and runs without sound: nothing is heard, the
// fast tick moves only when the test delivers it, and every change of the tone is recorded with the
// tick at which it happened. A wait of the program's thread delivers one tick (so a test that never
// ticks cannot hang), or blocks until another thread ticks, or runs a hook the test gives.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "console/ToneOutput.h"

class SilentToneOutput final : public ToneOutput {
  public:
    enum class Waits { DeliverTick, Block };

    struct Change {
        std::uint64_t tick = 0;  // fast ticks elapsed when the tone became this
        ToneState state;
        friend bool operator==(const Change&, const Change&) = default;
    };

    explicit SilentToneOutput(Waits waits = Waits::DeliverTick);

    void connect(ToneSource* source) override;
    void toneChanged() noexcept override;
    std::uint32_t changeCount() const noexcept override;
    void awaitChange(std::uint32_t seen) override;
    // Counts the close; there is no device, and the ticks go on as before.
    void closeDevice() override;
    // The reason set, "" until one is: silence is what the null host is for.
    std::string silenceReason() const override { return silenceReason_; }
    // Plays a host that found its sound missing.
    void setSilenceReason(std::string reason) { silenceReason_ = std::move(reason); }

    // Lets `count` fast ticks elapse, delivering each to the source while it sounds.
    void tick(std::uint64_t count = 1);
    // Ticks until the source is silent, at most `limit` ticks; returns how many elapsed.
    std::uint64_t tickUntilSilent(std::uint64_t limit);
    std::uint64_t ticksElapsed() const;
    std::vector<Change> changes() const;
    // How many waits the program's thread has begun.
    std::uint64_t waits() const;
    // How many times the device was closed.
    std::uint64_t closes() const;
    // Runs instead of what a wait would do (nullptr puts the chosen behaviour back).
    void setWaitHook(std::function<void()> hook);

  private:
    void record(ToneSource& source);

    const Waits waitsMode_;
    ToneSource* source_ = nullptr;
    std::function<void()> waitHook_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t elapsed_ = 0;
    std::uint32_t changeCount_ = 0;
    std::uint64_t waits_ = 0;
    std::uint64_t closes_ = 0;
    ToneState last_;
    std::vector<Change> changes_;
    std::string silenceReason_;
};
