#pragma once
// The sound device's life, on a thread of its own that is the one place calling SDL, so that the
// program's thread never waits on the sound system: SDL loaded when a tone first sounds, a device
// opened while the source sounds and paused when it falls silent, closed after a while of silence
// and at once on request. When no device opens, the FallbackTicker delivers the ticks.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "console/MonotonicClock.h"
#include "console/host/sdl/FallbackTicker.h"
#include "console/host/sdl/FutexWord.h"

class MonotonicClock;
class SdlAudioDevice;
class ToneFeed;

class SdlControlThread {
  public:
    // Starts the thread, which takes no signals (nor does SDL's audio thread that it starts):
    // those stay with the program's thread.
    SdlControlThread(ToneFeed& feed, const MonotonicClock& clock);
    // Closes everything SDL holds and ends the thread.
    ~SdlControlThread();
    SdlControlThread(const SdlControlThread&) = delete;
    SdlControlThread& operator=(const SdlControlThread&) = delete;

    // Closes the device and takes SDL's audio down, returning once every descriptor of theirs is
    // closed. A source that still sounds goes on ticking without a device; its next start opens
    // the device again.
    void closeDevice();
    // The driver of the device opened last; "" before one opened or when none would.
    std::string driverName() const;
    // Why nothing is heard, as the first failure said it: SDL missing, or no device; "" while
    // nothing has failed.
    std::string silenceReason() const;

  private:
    void run();
    bool waitForFirstTone();
    void look(std::int64_t& timeoutNs);
    void answerCloseRequests();
    void publishDriver();
    void publishSilence(const std::string& reason);

    ToneFeed& feed_;
    const MonotonicClock& clock_;
    std::atomic<bool> quitting_{false};
    std::atomic<std::uint32_t> closeRequests_{0};
    FutexWord closesDone_;
    mutable std::mutex driverMutex_;  // over driver_ and silence_
    std::string driver_;
    std::string silence_;

    // The thread's own.
    std::unique_ptr<SdlAudioDevice> device_;  // once the first tone has sounded, if SDL loads
    std::optional<FallbackTicker> fallback_;  // for the start of the source it was made for
    std::uint8_t fallbackSerial_ = 0;
    std::uint32_t closesHandled_ = 0;
    // Closed on request while the source sounded: held closed until the source starts anew.
    bool heldClosed_ = false;
    std::uint8_t heldSerial_ = 0;
    std::int64_t idleSinceNs_ = Never;  // since the device went idle; Never while it sounds
    std::thread thread_;
};
