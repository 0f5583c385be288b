#pragma once
// Key pairs from the page's key events, and the pace of the main loop: when no key waits, the grid
// is presented and the source waits for the next frame (1/70 s on a fixed schedule), or, when
// nothing had changed, for a key, the clock's next text, the cursor's next blink or a break. Each
// event becomes its PC key pair through the shared key-event table.
#include <cstdint>
#include <optional>

#include "console/FrameSchedule.h"
#include "console/KeySource.h"

class Clock;
class MonotonicClock;
class WebPresentation;
class WebWait;

class WebKeySource final : public KeySource {
  public:
    static constexpr int FramesPerSecond = 70;

    WebKeySource(WebWait& wait, WebPresentation& presentation, const MonotonicClock& monotonic);

    // The clock whose next text ends a wait on a settled screen; once, before the console starts.
    void attach(const Clock& clock) { clock_ = &clock; }

    std::optional<KeyPair> nextPair() override;

  private:
    // The pair of the oldest waiting event that has one; the events without one are dropped.
    std::optional<KeyPair> takePair();

    WebWait& wait_;
    WebPresentation& presentation_;
    const MonotonicClock& monotonic_;
    const Clock* clock_ = nullptr;
    FrameSchedule frames_;
};
