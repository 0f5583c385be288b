#pragma once
// The tone output on the host's sound, through SDL2's audio subsystem alone: a device opened,
// paused, resumed and closed by a control thread of its own (so the program's thread never waits on
// the sound system), falling back to SDL's "dummy" driver when no device opens. The device's
// callback renders the source's tone and delivers its ticks through a ToneRenderer; nothing SDL
// prints is shown. Which tone to play is the source's.
#include <cstdint>
#include <memory>
#include <string>

#include "console/ToneOutput.h"

class MonotonicClock;

class SdlToneOutput final : public ToneOutput {
  public:
    // Starts the control thread; the device is opened there when the source first sounds.
    explicit SdlToneOutput(const MonotonicClock& clock);
    ~SdlToneOutput() override;
    SdlToneOutput(const SdlToneOutput&) = delete;
    SdlToneOutput& operator=(const SdlToneOutput&) = delete;

    void connect(ToneSource* source) override;
    void toneChanged() noexcept override;
    std::uint32_t changeCount() const noexcept override;
    void awaitChange(std::uint32_t seen) override;

    // Measurements. The monotonic time of the sample at which the tick under way falls (only inside
    // the source's onTick, on the tick's thread); the buffers that came later than the samples
    // before them ran out; the driver in use ("" before one opened or when none would).
    std::int64_t tickTimeNs() const noexcept;
    std::uint64_t underruns() const noexcept;
    std::string driverName() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};
