#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "console/keys/GamepadTable.h"
#include "console/keys/PadRepeat.h"

namespace {
constexpr std::int64_t Ms = 1'000'000;

struct ControlCase {
    PadControl control;
    std::optional<KeyPair> pair;
    bool breakKey;
    bool repeats;
};

// Every control of the table, written out as the PC's own pairs: the arrows' scan codes with
// code 0, Space, F4 and F1 as their keys give them alone, and B as the break, never a key.
TEST(GamepadTableTest, EachControlIsTheKeyboardsPair) {
    const std::array<ControlCase, 8> cases{{
        {PadControl::Up, KeyPair{0x00, 0x48}, false, true},
        {PadControl::Down, KeyPair{0x00, 0x50}, false, true},
        {PadControl::Left, KeyPair{0x00, 0x4B}, false, true},
        {PadControl::Right, KeyPair{0x00, 0x4D}, false, true},
        {PadControl::A, KeyPair{0x20, 0x39}, false, false},
        {PadControl::Start, KeyPair{0x00, 0x3E}, false, false},
        {PadControl::Back, KeyPair{0x00, 0x3B}, false, false},
        {PadControl::B, std::nullopt, true, false},
    }};
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.control));
        const GamepadTable::Meaning meaning = GamepadTable::meaning(c.control);
        EXPECT_EQ(meaning.pair, c.pair);
        EXPECT_EQ(meaning.breakKey, c.breakKey);
        EXPECT_EQ(meaning.repeats, c.repeats);
    }
}

struct StickCase {
    int x;
    int y;
    std::optional<PadControl> direction;
};

// The stick points nowhere inside its dead zone on both axes, and else along its larger axis.
TEST(GamepadTableTest, StickPointsAlongItsLargerAxisPastTheDeadZone) {
    constexpr int Edge = GamepadTable::DeadZone;
    const std::array<StickCase, 12> cases{{
        {0, 0, std::nullopt},
        {Edge - 1, -(Edge - 1), std::nullopt},
        {-(Edge - 1), Edge - 1, std::nullopt},
        {Edge, 0, PadControl::Right},
        {-Edge, 0, PadControl::Left},
        {0, Edge, PadControl::Down},
        {0, -Edge, PadControl::Up},
        {32767, 0, PadControl::Right},
        {-32768, -32768, PadControl::Left},
        {Edge + 5, Edge + 6, PadControl::Down},
        {-30000, 20000, PadControl::Left},
        {1000, -Edge, PadControl::Up},
    }};
    for (const StickCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(GamepadTable::stickDirection(c.x, c.y), c.direction);
    }
}

// A held d-pad direction repeats after the delay, then at the rate, and not after it is let go.
TEST(PadRepeatTest, HeldDirectionRepeatsAfterTheDelayAtTheRate) {
    PadRepeat repeat;
    EXPECT_EQ(repeat.nextRepeatNs(), Never);
    repeat.press(PadControl::Up, 1000 * Ms);
    EXPECT_EQ(repeat.nextRepeatNs(), 1000 * Ms + PadRepeat::DelayNs);
    EXPECT_EQ(repeat.takeRepeat(1000 * Ms + PadRepeat::DelayNs - 1), std::nullopt);
    EXPECT_EQ(repeat.takeRepeat(1000 * Ms + PadRepeat::DelayNs), PadControl::Up);
    EXPECT_EQ(repeat.takeRepeat(1000 * Ms + PadRepeat::DelayNs), std::nullopt);
    EXPECT_EQ(repeat.nextRepeatNs(), 1000 * Ms + PadRepeat::DelayNs + PadRepeat::PeriodNs);
    EXPECT_EQ(repeat.takeRepeat(repeat.nextRepeatNs()), PadControl::Up);
    repeat.release(PadControl::Up);
    EXPECT_EQ(repeat.nextRepeatNs(), Never);
    EXPECT_EQ(repeat.takeRepeat(5000 * Ms), std::nullopt);
}

// Only the direction pressed last repeats; letting go of an earlier one changes nothing, and a
// late repeat comes once, the rate going on from then.
TEST(PadRepeatTest, LastDirectionPressedRepeatsAndLateRepeatsAreNotMadeUp) {
    PadRepeat repeat;
    repeat.press(PadControl::Left, 0);
    repeat.press(PadControl::Down, 100 * Ms);
    repeat.release(PadControl::Left);
    EXPECT_EQ(repeat.nextRepeatNs(), 100 * Ms + PadRepeat::DelayNs);
    const std::int64_t late = 100 * Ms + PadRepeat::DelayNs + 10 * PadRepeat::PeriodNs;
    EXPECT_EQ(repeat.takeRepeat(late), PadControl::Down);
    EXPECT_EQ(repeat.takeRepeat(late), std::nullopt);
    EXPECT_EQ(repeat.nextRepeatNs(), late + PadRepeat::PeriodNs);
}

// The stick presses a direction when it leaves the dead zone or turns to another, holds it while
// it points there (small moves within it are no new press), and lets go at rest.
TEST(PadRepeatTest, StickPressesHoldsAndLetsGoOfItsDirection) {
    PadRepeat repeat;
    EXPECT_EQ(repeat.stick(1000, -2000, 0), std::nullopt);
    EXPECT_EQ(repeat.nextRepeatNs(), Never);
    EXPECT_EQ(repeat.stick(30000, 0, 10 * Ms), PadControl::Right);
    EXPECT_EQ(repeat.stick(25000, 3000, 20 * Ms), std::nullopt);
    EXPECT_EQ(repeat.nextRepeatNs(), 10 * Ms + PadRepeat::DelayNs);
    EXPECT_EQ(repeat.stick(0, 30000, 30 * Ms), PadControl::Down);
    EXPECT_EQ(repeat.nextRepeatNs(), 30 * Ms + PadRepeat::DelayNs);
    // A d-pad release of another direction leaves the stick's repeat.
    repeat.release(PadControl::Down);
    EXPECT_EQ(repeat.nextRepeatNs(), 30 * Ms + PadRepeat::DelayNs);
    EXPECT_EQ(repeat.stick(100, 100, 40 * Ms), std::nullopt);
    EXPECT_EQ(repeat.nextRepeatNs(), Never);
}
}  // namespace
