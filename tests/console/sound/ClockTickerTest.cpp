#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/TimerRates.h"
#include "console/sound/ClockTicker.h"

namespace {
constexpr std::int64_t NsPerSecond = 1'000'000'000;
constexpr std::int64_t Ms = 1'000'000;
constexpr std::int64_t StartNs = 5 * NsPerSecond;

// A source that sounds on and counts its ticks.
class CountingSource final : public ToneSource {
  public:
    void onTick() noexcept override { ++ticks; }
    ToneState toneState() const noexcept override { return ToneState{true, 2711, 1}; }

    std::uint64_t ticks = 0;
};

// The ticks whose timer clock has come by `elapsedNs` after the start.
std::uint64_t ticksDueBy(std::int64_t elapsedNs) {
    const std::int64_t clocks = elapsedNs / NsPerSecond * TimerClockHz +
                                elapsedNs % NsPerSecond * TimerClockHz / NsPerSecond;
    return static_cast<std::uint64_t>(clocks) / TimerClocksPerFastTick;
}

// However late or often the looks come, after each one every tick due by then has been delivered
// and none due more than one period later.
TEST(ClockTickerTest, TicksKeepTheClocksTimeAtMostAPeriodAhead) {
    struct Schedule {
        std::string name;
        std::vector<std::int64_t> gapsNs;  // between looks, after the first at StartNs
    };
    std::vector<Schedule> schedules = {{"every period", {}}, {"every 3 ms", {}}, {"late", {}}};
    for (int i = 0; i < 100; ++i) schedules[0].gapsNs.push_back(ClockTicker::PeriodNs);
    for (int i = 0; i < 300; ++i) schedules[1].gapsNs.push_back(3 * Ms);
    schedules[2].gapsNs = {250 * Ms, 10 * Ms, 1 * Ms, 400 * Ms, 10 * Ms, 37 * Ms};
    for (const Schedule& schedule : schedules) {
        ClockTicker ticker;
        CountingSource source;
        std::int64_t now = StartNs;
        ticker.look(source, now);
        for (const std::int64_t gap : schedule.gapsNs) {
            now += gap;
            const std::uint64_t before = source.ticks;
            const bool ticked = ticker.look(source, now);
            EXPECT_EQ(ticked, source.ticks != before);
            EXPECT_GE(source.ticks, ticksDueBy(now - StartNs)) << schedule.name;
            EXPECT_LE(source.ticks, ticksDueBy(now - StartNs + ClockTicker::PeriodNs))
                << schedule.name;
        }
    }
}
}  // namespace
