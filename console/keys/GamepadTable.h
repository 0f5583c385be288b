#pragma once
// The one table from a gamepad's controls to what the keyboard does, for every host that reads
// gamepads (the window, the web page): the d-pad and the left stick are the arrows, A is Space,
// Start is F4, Back (Select) is F1 and B is the break (Ctrl-C, which silences the music), each as
// the very pair the keyboard gives. F10 has no control: it stays on the keyboard.
#include <cstdint>
#include <optional>

#include "console/KeyString.h"

// The controls that mean something, named by their place on the common controller layout (the
// one SDL's game controllers and the browser's standard gamepads share). The page hands them over
// by these numbers.
enum class PadControl : std::uint8_t { Up, Down, Left, Right, A, B, Back, Start };

namespace GamepadTable {
// What a control does when it goes down: a key pair, or the break. The directions repeat while
// held, as the keyboard's keys do; the buttons do not.
struct Meaning {
    std::optional<KeyPair> pair;
    bool breakKey = false;
    bool repeats = false;
};
Meaning meaning(PadControl control);

// The left stick's axes run from -32768 to 32767 (negative: left and up). Inside this distance
// from the centre on both axes the stick points nowhere, so that a worn stick at rest is still.
constexpr int DeadZone = 16384;
// The direction the stick points: the axis farther from the centre, when it is past the dead zone;
// none at rest.
std::optional<PadControl> stickDirection(int x, int y);
}  // namespace GamepadTable
