/*
 * Keeps one held direction with its due time, shared by d-pad and stick; the latest press takes it
 * over, and heldByStick_ records whose it is, so that the other's release cannot end it.
 */
#include "console/keys/PadRepeat.h"

void PadRepeat::press(PadControl direction, std::int64_t nowNs) { hold(direction, false, nowNs); }

void PadRepeat::release(PadControl direction) {
    if (held_ != direction || heldByStick_) return;
    held_.reset();
    dueNs_ = Never;
}

std::optional<PadControl> PadRepeat::stick(int x, int y, std::int64_t nowNs) {
    const std::optional<PadControl> direction = GamepadTable::stickDirection(x, y);
    // Small movements within one direction end here; otherwise each would restart the delay.
    if (direction == stick_) return std::nullopt;
    stick_ = direction;
    if (direction) {
        hold(*direction, true, nowNs);
        return direction;
    }
    if (heldByStick_) {
        held_.reset();
        dueNs_ = Never;
    }
    return std::nullopt;
}

std::optional<PadControl> PadRepeat::takeRepeat(std::int64_t nowNs) {
    if (!held_ || nowNs < dueNs_) return std::nullopt;
    dueNs_ += PeriodNs;
    // After a long wait the rate restarts from now: due at 500 ms but taken at 700, the next is
    // about 792, not 592.
    if (dueNs_ <= nowNs) dueNs_ = nowNs + PeriodNs;
    return held_;
}

std::int64_t PadRepeat::nextRepeatNs() const { return held_ ? dueNs_ : Never; }

void PadRepeat::hold(PadControl direction, bool byStick, std::int64_t nowNs) {
    held_ = direction;
    heldByStick_ = byStick;
    dueNs_ = nowNs + DelayNs;
}
