// Arbitrary texts for Clock::setTime: it never crashes, and either sets a time of day from 00:00:00
// to 23:59:59 or raises "Illegal function call" with the clock exactly as it was.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/Clock.h"
#include "console/FatalError.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/FakeTimeOfDay.h"

namespace {
constexpr std::int64_t HalfSecondNs = 500'000'000;
constexpr std::int64_t StepNs = 37'123'456'789;  // moves the clock between inputs by an odd amount

void toss(void* /*context*/, const FatalReport& report) { throw report; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }
int twoDigits(std::string_view text, std::size_t at) {
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// hh:mm:ss with every field in range.
bool isTimeOfDay(std::string_view text) {
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
    for (std::size_t at : {0u, 3u, 6u}) {
        if (!isDigit(text[at]) || !isDigit(text[at + 1])) return false;
    }
    return twoDigits(text, 0) <= 23 && twoDigits(text, 3) <= 59 && twoDigits(text, 6) <= 59;
}

// A text that is exactly two digits for every field with either separator between them.
bool isFullForm(std::string_view text) {
    if (text.size() < 8) return false;
    for (std::size_t at : {0u, 1u, 3u, 4u, 6u, 7u}) {
        if (!isDigit(text[at])) return false;
    }
    return (text[2] == ':' || text[2] == '.') && (text[5] == ':' || text[5] == '.');
}

[[noreturn]] void fail(const char* what) {
    std::fputs(what, stderr);
    std::fputc('\n', stderr);
    std::abort();
}

// The text's first eight bytes with ":" for both separators.
std::string asWritten(std::string_view text) {
    std::string out(text.substr(0, 8));
    out[2] = ':';
    out[5] = ':';
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FakeMonotonicClock monotonic;
    static FakeTimeOfDay hostTime;
    static Clock clock(monotonic, hostTime);
    static const FatalError::Ending previous = FatalError::setEnding({&toss, nullptr});
    (void)previous;

    monotonic.advanceNs(StepNs);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string before = clock.timeString();
    const std::int64_t nextBefore = clock.nextChangeNs();

    try {
        clock.setTime(text);
    } catch (const FatalReport& report) {
        if (report.isBreak || report.code != ErrorCode::IllegalFunctionCall) fail("wrong error");
        if (clock.timeString() != before || clock.nextChangeNs() != nextBefore) {
            fail("a refused text changed the clock");
        }
        if (isFullForm(text) && isTimeOfDay(asWritten(text))) fail("a valid hh:mm:ss was refused");
        return 0;
    }

    const std::string after = clock.timeString();
    if (!isTimeOfDay(after)) fail("a time outside the day was set");
    if (clock.nextChangeNs() != monotonic.nowNs() + HalfSecondNs) fail("set with hundredths");
    if (isFullForm(text) && after != asWritten(text)) fail("hh:mm:ss not taken as written");
    return 0;
}
