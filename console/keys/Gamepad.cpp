/*
 * Joins the control table to the repeat clock: presses, stick turns and due repeats all leave as
 * the table's meaning, while repeat_ alone decides which direction is held.
 */
#include "console/keys/Gamepad.h"

GamepadTable::Meaning Gamepad::press(PadControl control, std::int64_t nowNs) {
    const GamepadTable::Meaning meaning = GamepadTable::meaning(control);
    // repeat_ holds whatever it is given, so buttons must not reach it.
    if (meaning.repeats) repeat_.press(control, nowNs);
    return meaning;
}

std::optional<GamepadTable::Meaning> Gamepad::moveStick(int x, int y, std::int64_t nowNs) {
    const std::optional<PadControl> direction = repeat_.stick(x, y, nowNs);
    if (!direction) return std::nullopt;
    return GamepadTable::meaning(*direction);
}

std::optional<GamepadTable::Meaning> Gamepad::takeRepeat(std::int64_t nowNs) {
    const std::optional<PadControl> held = repeat_.takeRepeat(nowNs);
    if (!held) return std::nullopt;
    return GamepadTable::meaning(*held);
}
