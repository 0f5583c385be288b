#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/Clock.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/FakeTimeOfDay.h"
#include "tests/support/FatalCatcher.h"

namespace {
constexpr std::int64_t Ms = 1'000'000;
constexpr std::int64_t Second = 1000 * Ms;
constexpr std::int64_t Minute = 60 * Second;
constexpr std::int64_t Hour = 60 * Minute;
constexpr std::int64_t Day = 24 * Hour;

class ClockTest : public ::testing::Test {
  protected:
    FakeMonotonicClock monotonic;
    FakeTimeOfDay hostTime;
    Clock clock{monotonic, hostTime};
};

struct ReadCase {
    std::string text;
    std::string shown;
};

// A readable text sets exactly the time its fields give, by the one- and two-digit field rules.
TEST_F(ClockTest, SetTimeReadsFieldsAndSeparators) {
    const std::vector<ReadCase> cases = {
        {"00:00:00", "00:00:00"},
        {"23:59:59", "23:59:59"},
        {"12", "12:00:00"},
        {"12:30", "12:30:00"},
        {"12:", "12:00:00"},
        {"12:30:", "12:30:00"},
        {"12:5", "12:50:00"},    // the missing second digit counts 0
        {"12:5:0", "12:05:00"},  // a one-digit field before a separator is that digit
        {"1:2", "01:20:00"},
        {"2", "20:00:00"},
        {"1.2.3", "01:02:30"},  // the last field ends the text behind its first digit
        {"1.2.03", "01:02:03"},
        {"12.30:45", "12:30:45"},  // either separator anywhere
        {"12:30:45 and more", "12:30:45"},
        {"12:30:45:", "12:30:45"},
        {"12:30:4x", "12:30:04"},  // nothing behind the seconds' digit is looked at
        {"09.05.07", "09:05:07"},
    };
    for (const ReadCase& c : cases) {
        clock.setTime(c.text);
        EXPECT_EQ(clock.timeString(), c.shown) << "text \"" << c.text << "\"";
    }
}

// Every unreadable text or refused time is "Illegal function call" and leaves the clock counting on
// from the time set before.
TEST_F(ClockTest, SetTimeRefusesAndKeepsTheTime) {
    const std::vector<std::string> refused = {
        "",
        " 12",
        "12 ",
        "24:00:00",
        "12:60",
        "12:30:60",
        "12-30",
        "123",
        "12::30",
        "12: 30",
        "3",
        "a",
        ":12",
        "12:5:6",
        "99:99:99",
        "12:5:60",
        "1.2,3",
        std::string("\0", 1),
        std::string("1\0", 2),
    };
    clock.setTime("07:08:09");
    monotonic.advanceMs(250);
    const std::int64_t nextChange = clock.nextChangeNs();
    for (const std::string& text : refused) {
        EXPECT_FATAL(clock.setTime(text), ErrorCode::IllegalFunctionCall);
        EXPECT_EQ(clock.timeString(), "07:08:09") << "text \"" << text << "\"";
        EXPECT_EQ(clock.nextChangeNs(), nextChange) << "text \"" << text << "\"";
    }
}

struct RoundingCase {
    std::string set;
    std::int64_t elapsedNs;
    std::string shown;
};

// The text is the time set plus the monotonic time since, to the nearest second with halves up;
// the hours reach 24 in a day's last half second and the day wraps after that.
TEST_F(ClockTest, TimeStringRoundsToTheNearestSecond) {
    const std::vector<RoundingCase> cases = {
        {"00:00:00", 0, "00:00:00"},
        {"00:00:00", 499 * Ms, "00:00:00"},
        {"00:00:00", 500 * Ms, "00:00:01"},
        {"00:00:00", 1499 * Ms, "00:00:01"},
        {"00:00:00", 61 * Second, "00:01:01"},
        {"12:34:59", 500 * Ms, "12:35:00"},
        {"12:59:59", 500 * Ms, "13:00:00"},
        {"00:00:00", Hour - 501 * Ms, "00:59:59"},
        {"00:00:00", Hour - 500 * Ms, "01:00:00"},
        {"23:59:59", 499 * Ms, "23:59:59"},
        {"23:59:59", 500 * Ms, "24:00:00"},
        {"23:59:59", 999 * Ms, "24:00:00"},
        {"23:59:59", Second, "00:00:00"},
        {"23:59:59", Second + 500 * Ms, "00:00:01"},
        {"00:00:00", Day, "00:00:00"},
        {"00:00:00", Day + 500 * Ms, "00:00:01"},
        {"10:00:00", 3 * Day + 2 * Hour, "12:00:00"},
    };
    for (const RoundingCase& c : cases) {
        clock.setTime(c.set);
        monotonic.advanceNs(c.elapsedNs);
        EXPECT_EQ(clock.timeString(), c.shown) << c.set << " + " << c.elapsedNs << " ns";
    }
}

// The game's minutes-and-seconds display reads 00:00 again an hour after the round began.
TEST_F(ClockTest, MinutesAndSecondsStartAgainAfterAnHour) {
    clock.setTime("00:00:00");
    monotonic.advanceNs(Hour - Second);
    EXPECT_EQ(clock.timeString().substr(3), "59:59");
    monotonic.advanceNs(Second);
    EXPECT_EQ(clock.timeString().substr(3), "00:00");
}

struct ChangeCase {
    std::string set;
    std::int64_t elapsedNs;
    std::int64_t nextAfterSetNs;
};

// nextChangeNs names the first instant at which the text differs: every half-second mark after the
// set, and the wrap of 24:00:00 at the end of the day.
TEST_F(ClockTest, NextChangeIsTheNextHalfSecondMark) {
    const std::vector<ChangeCase> cases = {
        {"00:00:00", 0, 500 * Ms},          {"00:00:00", 1, 500 * Ms},
        {"00:00:00", 499 * Ms, 500 * Ms},   {"00:00:00", 500 * Ms, 1500 * Ms},
        {"00:00:00", 1700 * Ms, 2500 * Ms}, {"23:59:59", 200 * Ms, 500 * Ms},
        {"23:59:59", 500 * Ms, Second},     {"23:59:59", 900 * Ms, Second},
        {"23:59:59", Second, 1500 * Ms},
    };
    for (const ChangeCase& c : cases) {
        clock.setTime(c.set);
        const std::int64_t setAt = monotonic.nowNs();
        monotonic.advanceNs(c.elapsedNs);
        const std::int64_t next = clock.nextChangeNs();
        EXPECT_EQ(next - setAt, c.nextAfterSetNs) << c.set << " + " << c.elapsedNs << " ns";

        const std::string now = clock.timeString();
        monotonic.setNs(next - 1);
        EXPECT_EQ(clock.timeString(), now) << "changed before the instant named";
        monotonic.setNs(next);
        EXPECT_NE(clock.timeString(), now) << "unchanged at the instant named";
    }
}

struct StartCase {
    std::int64_t hostNs;
    std::int64_t elapsedNs;
    std::string shown;
};

// Before any set the clock reads the host's time of day at its construction, rounded like any
// other time, and counts on with the monotonic clock alone: the host's time is read only once.
TEST(ClockStartTest, StartsFromTheHostTimeOfDay) {
    const std::vector<StartCase> cases = {
        {0, 0, "00:00:00"},
        {13 * Hour + 14 * Minute + 15 * Second + 250 * Ms, 0, "13:14:15"},
        {13 * Hour + 14 * Minute + 15 * Second + 500 * Ms, 0, "13:14:16"},
        {13 * Hour + 14 * Minute + 15 * Second, 10 * Second, "13:14:25"},
        {Day - 1, 0, "24:00:00"},
        {Day - Second, 2 * Second, "00:00:01"},
        {23 * Hour, 2 * Hour, "01:00:00"},
    };
    for (const StartCase& c : cases) {
        FakeMonotonicClock monotonic;
        FakeTimeOfDay hostTime;
        hostTime.setNs(c.hostNs);
        const Clock clock(monotonic, hostTime);
        hostTime.setNs(0);
        monotonic.advanceNs(c.elapsedNs);
        EXPECT_EQ(clock.timeString(), c.shown) << c.hostNs << " ns + " << c.elapsedNs << " ns";
    }
}
}  // namespace
