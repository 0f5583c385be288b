#pragma once
// The repeat of a gamepad's direction held down, as the keyboard repeats a key: the direction's
// key once when it goes down, again after the delay, then at the rate, until it is let go. Only
// the direction pressed last repeats, as on the keyboard. The d-pad and the left stick both hold
// directions; the stick's is the one it points past its dead zone. Pure and clock-driven: the
// host hands in the instants and asks when the next repeat is due, so that its wait ends then.
#include <cstdint>
#include <optional>

#include "console/MonotonicClock.h"
#include "console/keys/GamepadTable.h"

class PadRepeat {
  public:
    // The PC keyboard's own repeat: half a second before the first, then 10.9 a second.
    static constexpr std::int64_t DelayNs = 500'000'000;
    static constexpr std::int64_t PeriodNs = 91'743'119;

    // A d-pad direction down at nowNs; its first repeat is due after the delay.
    void press(PadControl direction, std::int64_t nowNs);
    // A d-pad direction let go: it repeats no more.
    void release(PadControl direction);
    // The left stick's axes at nowNs; the direction it now points when that changed to a new one
    // (to be answered as a press), none otherwise. Back inside the dead zone it holds nothing.
    std::optional<PadControl> stick(int x, int y, std::int64_t nowNs);
    // The held direction whose repeat is due at nowNs, taken; none when none is due. A repeat
    // missed by more than a period is not made up for: one comes, and the rate goes on from now.
    std::optional<PadControl> takeRepeat(std::int64_t nowNs);
    // When the next repeat is due; Never while nothing is held.
    std::int64_t nextRepeatNs() const;

  private:
    void hold(PadControl direction, bool byStick, std::int64_t nowNs);

    std::optional<PadControl> held_;
    bool heldByStick_ = false;
    std::int64_t dueNs_ = Never;
    std::optional<PadControl> stick_;
};
