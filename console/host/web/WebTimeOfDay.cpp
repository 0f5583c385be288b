#include "console/host/web/WebTimeOfDay.h"

#include <algorithm>

#include "console/Units.h"
#include "console/host/web/WebPage.h"

namespace {
constexpr std::int64_t SecondsPerDay = std::int64_t{24} * 60 * 60;
constexpr std::int64_t DayNs = SecondsPerDay * NanosecondsPerSecond;
}  // namespace

std::int64_t WebTimeOfDay::sinceMidnightNs() const {
    const auto ns =
        static_cast<std::int64_t>(WebPage::localTimeOfDayMs()) * NanosecondsPerMillisecond;
    // A leap second is held in the day's last instant rather than counted past its end.
    return std::clamp<std::int64_t>(ns, 0, DayNs - 1);
}
