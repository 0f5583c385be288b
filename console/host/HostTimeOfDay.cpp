#include "console/host/HostTimeOfDay.h"

#include <chrono>
#include <ctime>

#include "console/Units.h"

namespace {
constexpr std::int64_t SecondsPerMinute = 60;
constexpr std::int64_t SecondsPerHour = 60 * SecondsPerMinute;
constexpr std::int64_t DayNs = 24 * SecondsPerHour * NanosecondsPerSecond;

std::int64_t floorMod(std::int64_t value, std::int64_t modulus) {
    const std::int64_t rest = value % modulus;
    return rest < 0 ? rest + modulus : rest;
}
}  // namespace

std::int64_t HostTimeOfDay::sinceMidnightNs() const {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto wholeSeconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    const std::int64_t fractionNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch - wholeSeconds).count();
    const std::time_t seconds = static_cast<std::time_t>(wholeSeconds.count());
    std::tm local{};
    // Without a local time (a time zone that cannot be read) the day is counted in UTC.
    if (::localtime_r(&seconds, &local) == nullptr) {
        return floorMod(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count(),
                        DayNs);
    }
    const std::int64_t secondOfDay =
        local.tm_hour * SecondsPerHour + local.tm_min * SecondsPerMinute + local.tm_sec;
    // A leap second (tm_sec 60) is folded into the day like any other second past its end.
    return floorMod(secondOfDay * NanosecondsPerSecond + fractionNs, DayNs);
}
