#pragma once
// One key event as the page hands it over, in host-neutral terms: the physical key as its USB HID
// keyboard usage (the numbers SDL's scan codes use too), the modifiers held, and the character the
// keyboard layout typed; or a gamepad's control, marked as such. Turning it into the PC's key pair
// is the key table's business.
#include <cstdint>

struct WebKeyEvent {
    // Modifier bits.
    static constexpr std::int32_t Shift = 1;
    static constexpr std::int32_t Ctrl = 2;
    static constexpr std::int32_t Alt = 4;
    static constexpr std::int32_t Meta = 8;
    // Not a key: a gamepad's control. Its usage is then the PadControl that went down or up
    // (pressed 1 or 0), or one of the left stick's axes with its value, -32768 to 32767, in
    // codePoint.
    static constexpr std::int32_t Pad = 16;
    static constexpr std::int32_t PadStickX = 8;
    static constexpr std::int32_t PadStickY = 9;

    // USB HID usage page 7 (0x04 'A' ... 0x52 Up); 0 when the page could not tell the key.
    std::int32_t usage = 0;
    std::int32_t modifiers = 0;
    // The Unicode code point typed, 0 for a key that types none.
    std::int32_t codePoint = 0;
    // 1 for a press (an auto-repeat too), 0 for a release.
    std::int32_t pressed = 0;
};
// The page writes the four fields as consecutive 32-bit integers.
static_assert(sizeof(WebKeyEvent) == 4 * sizeof(std::int32_t));
