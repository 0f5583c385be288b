#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>

#include "console/host/HostTimeOfDay.h"

namespace {
constexpr std::int64_t NsPerSecond = 1'000'000'000;
constexpr std::int64_t SecondsPerDay = std::int64_t{24} * 3600;

// The local time of day's second now, by the C library's own conversion of the wall clock.
std::int64_t localSecondNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    EXPECT_NE(::localtime_r(&now, &local), nullptr);
    return (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) % SecondsPerDay;
}

// The time of day is the host's local time now: within a day, and in the second that the C
// library gives just before or just after it (so that a second's turn between them cannot fail).
TEST(HostTimeOfDayTest, IsTheLocalTimeOfDay) {
    const std::int64_t before = localSecondNow();
    const std::int64_t sinceMidnight = HostTimeOfDay().sinceMidnightNs();
    const std::int64_t after = localSecondNow();
    ASSERT_GE(sinceMidnight, 0);
    ASSERT_LT(sinceMidnight, SecondsPerDay * NsPerSecond);
    const std::int64_t second = sinceMidnight / NsPerSecond;
    // At midnight the later second can be the smaller one.
    const bool between = before <= after ? (second >= before && second <= after)
                                         : (second >= before || second <= after);
    EXPECT_TRUE(between) << second << " between " << before << " and " << after;
}
}  // namespace
