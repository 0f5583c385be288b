#pragma once
// The tone output on the host's sound, through SDL2's audio subsystem alone: the source and its
// changes shared through a ToneFeed, the device's life on an SdlControlThread (so that the
// program's thread never waits on the sound system), the ticks counted from the device's samples
// by a ToneRenderer. Which tone to play is the source's.
#include <cstdint>
#include <memory>
#include <string>

#include "console/ToneOutput.h"
#include "console/host/sdl/ToneFeed.h"

class MonotonicClock;
class SdlControlThread;

class SdlToneOutput final : public ToneOutput {
  public:
    // Starts the control thread; SDL is loaded and the device opened there when the source first
    // sounds.
    explicit SdlToneOutput(const MonotonicClock& clock);
    ~SdlToneOutput() override;
    SdlToneOutput(const SdlToneOutput&) = delete;
    SdlToneOutput& operator=(const SdlToneOutput&) = delete;

    void connect(ToneSource* source) override;
    void toneChanged() noexcept override;
    std::uint32_t changeCount() const noexcept override;
    void awaitChange(std::uint32_t seen) override;
    void closeDevice() override;
    // The first failure of the sound's thread: SDL2 that cannot be loaded, or no sound device.
    std::string silenceReason() const override;

    // Measurements. The tick under way (only inside the source's onTick, on the tick's thread):
    // the monotonic time of the sample it falls on, as its buffer was handed over, and its place
    // in the device's stream as a time; the buffers that came later than the samples before them
    // ran out; the driver in use ("" before one opened or when none would).
    std::int64_t tickTimeNs() const noexcept;
    std::int64_t tickStreamNs() const noexcept;
    std::uint64_t underruns() const noexcept;
    std::string driverName() const;

  private:
    ToneFeed feed_;
    std::unique_ptr<SdlControlThread> control_;
};
