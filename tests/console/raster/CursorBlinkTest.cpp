#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "console/MonotonicClock.h"
#include "console/raster/CursorBlink.h"

namespace {
using std::chrono::nanoseconds;

// One half of the blink: 16 frames of the 70 Hz text mode, 228,571,428.57 ns.
constexpr long long HalfFloor = 228'571'428;
constexpr long long HalfCeil = 228'571'429;

struct BlinkCase {
    long long sinceShown;
    bool lit;
};

// The cursor is lit for the first 16 frames after it is shown, dark for the next 16, and so on.
TEST(CursorBlinkTest, LitAndDarkHalvesOfSixteenFrames) {
    const BlinkCase cases[] = {
        {-5, true},
        {0, true},
        {HalfFloor, true},
        {HalfCeil, false},
        {2 * HalfFloor, false},
        {2 * HalfCeil, true},
        {3 * HalfCeil, false},
        // An hour on, the count has not drifted: 3600 s is 15,750 halves exactly.
        {3'600'000'000'000LL - 1, false},
        {3'600'000'000'000LL, true},
    };
    for (const BlinkCase& c : cases) {
        EXPECT_EQ(CursorBlink::litAt(nanoseconds{c.sinceShown}), c.lit) << c.sinceShown << " ns";
    }
}

struct ChangeCase {
    long long sinceShown;
    long long until;
};

// The wait to the next change ends exactly where the next half begins, never at zero.
TEST(CursorBlinkTest, UntilChangeReachesTheNextHalf) {
    const ChangeCase cases[] = {
        {0, HalfCeil},
        {-7, HalfCeil},
        {HalfFloor, 1},
        {HalfCeil, 457'142'858 - HalfCeil},  // the third half begins at 457,142,857.14 ns
        {3'600'000'000'000LL, HalfCeil},
    };
    for (const ChangeCase& c : cases) {
        const nanoseconds until = CursorBlink::untilChange(nanoseconds{c.sinceShown});
        EXPECT_EQ(until.count(), c.until) << c.sinceShown << " ns";
        const nanoseconds at{std::max(c.sinceShown, 0LL)};
        EXPECT_NE(CursorBlink::litAt(at + until), CursorBlink::litAt(at + until - nanoseconds{1}));
    }
}
// The blink counts from the presentation that first showed the cursor: lit then, dark a half
// later, counted afresh after the cursor was hidden; no change is due while it is hidden.
TEST(CursorBlinkTest, CountsFromThePresentationThatShowedTheCursor) {
    CursorBlink blink;
    const Cursor hidden{4, 1, false};
    const Cursor shown{4, 1, true};
    const std::int64_t start = 5'000'000'000;
    struct Step {
        Cursor cursor;
        std::int64_t atNs;
        bool lit;
        std::int64_t nextChangeNs;
    };
    const Step steps[] = {
        {hidden, start, false, Never},
        {shown, start + 1'000, true, start + 1'000 + HalfCeil},
        {shown, start + 1'000 + HalfCeil, false, start + 1'000 + 457'142'858},
        {hidden, start + 1'000'000'000, false, Never},
        {shown, start + 2'000'000'000, true, start + 2'000'000'000 + HalfCeil},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(blink.lit(step.cursor, step.atNs), step.lit) << step.atNs - start;
        EXPECT_EQ(blink.nextChangeNs(step.atNs), step.nextChangeNs) << step.atNs - start;
    }
}
}  // namespace
