#include <gtest/gtest.h>

#include "console/MonotonicClock.h"
#include "console/keys/Gamepad.h"

namespace {
constexpr KeyPair Right{0x00, 0x4D};
constexpr KeyPair Up{0x00, 0x48};
constexpr KeyPair Space{0x20, 0x39};

// A direction pressed is its arrow and repeats as a held key, from the press, until let go; a
// button is its key once and holds nothing.
TEST(GamepadTest, DirectionsRepeatAndButtonsDoNot) {
    Gamepad pad;
    EXPECT_EQ(pad.press(PadControl::A, 0).pair, Space);
    EXPECT_EQ(pad.nextRepeatNs(), Never);
    EXPECT_EQ(pad.press(PadControl::Right, 0).pair, Right);
    EXPECT_EQ(pad.nextRepeatNs(), PadRepeat::DelayNs);
    EXPECT_FALSE(pad.takeRepeat(PadRepeat::DelayNs - 1));
    const std::optional<GamepadTable::Meaning> repeat = pad.takeRepeat(PadRepeat::DelayNs);
    ASSERT_TRUE(repeat);
    EXPECT_EQ(repeat->pair, Right);
    pad.release(PadControl::Right);
    EXPECT_EQ(pad.nextRepeatNs(), Never);
}

// The stick gives the arrow of the direction it turns to, once, and B is the break, no key.
TEST(GamepadTest, StickTurnsGiveTheirArrowAndBIsTheBreak) {
    Gamepad pad;
    const std::optional<GamepadTable::Meaning> up =
        pad.moveStick(0, -GamepadTable::DeadZone - 1, 0);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->pair, Up);
    EXPECT_FALSE(pad.moveStick(100, -GamepadTable::DeadZone - 100, 1));
    EXPECT_FALSE(pad.moveStick(0, 0, 2));
    EXPECT_EQ(pad.nextRepeatNs(), Never);
    const GamepadTable::Meaning b = pad.press(PadControl::B, 3);
    EXPECT_TRUE(b.breakKey);
    EXPECT_FALSE(b.pair);
}
}  // namespace
