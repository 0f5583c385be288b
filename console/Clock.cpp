/*
 * Computes the time of day in nanoseconds as the offset at the last setting plus the monotonic
 * time since, reduced to one day. setTime() replaces offset and instant together, and only once
 * the whole time has passed its checks. timeString() and nextChangeNs() start from the same sum
 * and must round alike, or the announced instant would miss the change of text.
 */
#include "console/Clock.h"

#include "console/FatalError.h"
#include "console/MonotonicClock.h"
#include "console/ServiceCall.h"
#include "console/TimeOfDay.h"
#include "console/Units.h"

namespace {
constexpr std::int64_t HalfSecondNs = NanosecondsPerSecond / 2;
constexpr int SecondsPerMinute = 60;
constexpr int MinutesPerHour = 60;
constexpr int HoursPerDay = 24;
constexpr std::int64_t SecondsPerHour = std::int64_t{SecondsPerMinute} * MinutesPerHour;
constexpr std::int64_t DayNs = HoursPerDay * SecondsPerHour * NanosecondsPerSecond;

constexpr int FieldCount = 3;  // hours, minutes, seconds
constexpr int FieldLimits[FieldCount] = {HoursPerDay - 1, MinutesPerHour - 1, SecondsPerMinute - 1};
constexpr int DigitBase = 10;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSeparator(char c) { return c == ':' || c == '.'; }
int digitValue(char c) { return c - '0'; }

// The % operator keeps the sign of the value, so a negative rest is lifted into range: -1 with
// modulus 10 gives 9. The modulus must be positive.
std::int64_t floorMod(std::int64_t value, std::int64_t modulus) {
    const std::int64_t rest = value % modulus;
    return rest < 0 ? rest + modulus : rest;
}

[[noreturn]] void refuse() { FatalError::raise(ErrorCode::IllegalFunctionCall); }

void appendTwoDigits(std::string& out, std::int64_t value) {
    out += static_cast<char>('0' + value / DigitBase % DigitBase);
    out += static_cast<char>('0' + value % DigitBase);
}
}  // namespace

Clock::Clock(const MonotonicClock& monotonic, const TimeOfDay& hostTime)
    : monotonic_(monotonic),
      setAtNs_(monotonic.nowNs()),
      dayOffsetNs_(floorMod(hostTime.sinceMidnightNs(), DayNs)) {}

// A lone digit counts as tens at the end of the text but as units before a separator: "7:5" is
// 07:50:00, while "7" alone becomes 70 and is refused by the hour limit.
void Clock::setTime(std::string_view text) {
    CONSOLE_SERVICE;
    if (text.empty()) refuse();

    int fields[FieldCount] = {};
    std::size_t at = 0;
    for (int field = 0; field < FieldCount; ++field) {
        if (field > 0 && at < text.size()) {
            if (!isSeparator(text[at])) refuse();
            ++at;
        }
        // A field at the end of the text is 0.
        if (at == text.size()) continue;
        if (!isDigit(text[at])) refuse();
        const int first = digitValue(text[at++]);
        if (at == text.size()) {
            // The text ends behind the first digit: the missing second digit counts as 0.
            fields[field] = first * DigitBase;
        } else if (isDigit(text[at])) {
            fields[field] = first * DigitBase + digitValue(text[at++]);
        } else {
            fields[field] = first;
        }
    }
    // Checked before either member is written, so a refused time leaves the clock as it was.
    for (int field = 0; field < FieldCount; ++field) {
        if (fields[field] > FieldLimits[field]) refuse();
    }

    dayOffsetNs_ = ((fields[0] * MinutesPerHour + fields[1]) * SecondsPerMinute + fields[2]) *
                   NanosecondsPerSecond;
    setAtNs_ = monotonic_.nowNs();
}

std::string Clock::timeString() const {
    const std::int64_t timeOfDayNs = floorMod(dayOffsetNs_ + monotonic_.nowNs() - setAtNs_, DayNs);
    // Halves up; the hours are not wrapped, so a day's last half second reads 24:00:00.
    const std::int64_t rounded = (timeOfDayNs + HalfSecondNs) / NanosecondsPerSecond;
    std::string text;
    // For 3723 seconds the three fields are 3723 / 3600 = 1, 62 % 60 = 2 and 3723 % 60 = 3, giving
    // 01:02:03.
    appendTwoDigits(text, rounded / SecondsPerHour);
    text += ':';
    appendTwoDigits(text, rounded / SecondsPerMinute % MinutesPerHour);
    text += ':';
    appendTwoDigits(text, rounded % SecondsPerMinute);
    return text;
}

std::int64_t Clock::nextChangeNs() const {
    const std::int64_t nowNs = monotonic_.nowNs();
    const std::int64_t timeOfDayNs = floorMod(dayOffsetNs_ + nowNs - setAtNs_, DayNs);
    // In the last half second of the day the next text is the wrap from 24:00:00 to 00:00:00.
    if (timeOfDayNs >= DayNs - HalfSecondNs) return nowNs + (DayNs - timeOfDayNs);
    // The text changes at the half seconds. At 0.2 s into a second the phase is 0.7 s and the
    // change is 0.3 s away; exactly on the half the phase is 0 and a full second remains, so the
    // result lies after now.
    const std::int64_t phaseNs = (timeOfDayNs + HalfSecondNs) % NanosecondsPerSecond;
    return nowNs + (NanosecondsPerSecond - phaseNs);
}
