#pragma once
// Key pairs from the terminal's bytes, and the pace of the main loop: when no key waits, the grid
// is presented and the source waits for the next frame (1/70 s on a fixed schedule), or, when
// nothing had changed, for a key, the clock's next text or a signal.
#include <cstdint>
#include <memory>
#include <optional>

#include "console/FrameSchedule.h"
#include "console/KeySource.h"

class Clock;
class KeyDecoder;
class MonotonicClock;
class Presentation;
class Terminal;

class TerminalKeySource final : public KeySource {
  public:
    static constexpr int FramesPerSecond = 70;

    TerminalKeySource(Terminal& terminal, Presentation& presentation, const Clock& clock,
                      const MonotonicClock& monotonic);
    ~TerminalKeySource() override;

    std::optional<KeyPair> nextPair() override;

  private:
    Terminal& terminal_;
    Presentation& presentation_;
    const Clock& clock_;
    const MonotonicClock& monotonic_;
    std::unique_ptr<KeyDecoder> decoder_;
    FrameSchedule frames_;
};
