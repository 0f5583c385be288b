#pragma once
// One gamepad as the game meets it, for every host that reads gamepads (the window, the web page):
// a control going down, or the left stick turning to a new direction, does what the gamepad table
// gives it, and a held direction repeats as a key held down does. The host hands in the controls
// and the stick's axes; delivering the pair and raising the break stay the host's.
#include <cstdint>
#include <optional>

#include "console/keys/GamepadTable.h"
#include "console/keys/PadRepeat.h"

class Gamepad {
  public:
    // A control down at nowNs: what it does; a direction also starts to repeat.
    GamepadTable::Meaning press(PadControl control, std::int64_t nowNs);
    // A control let go: a direction repeats no more.
    void release(PadControl control) { repeat_.release(control); }
    // The stick's axes at nowNs: what its new direction does when it turned to one; none otherwise.
    std::optional<GamepadTable::Meaning> moveStick(int x, int y, std::int64_t nowNs);
    // What the held direction's repeat does, when one is due at nowNs.
    std::optional<GamepadTable::Meaning> takeRepeat(std::int64_t nowNs);
    // When the next repeat is due; Never while nothing is held.
    std::int64_t nextRepeatNs() const { return repeat_.nextRepeatNs(); }

  private:
    PadRepeat repeat_;
};
