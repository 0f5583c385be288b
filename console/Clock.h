#pragma once
// The time of day the game sets at each round start and shows every pass. The host's clock is never
// set: the clock keeps the time that was set and the monotonic instant of setting, and counts on;
// until the first set it counts on from the host's time of day at its construction.
#include <cstdint>
#include <string>
#include <string_view>

class MonotonicClock;
class TimeOfDay;

class Clock {
  public:
    Clock(const MonotonicClock& monotonic, const TimeOfDay& hostTime);

    // Reads hh[:mm[:ss]] by the field and separator rules ("." or ":"); anything unreadable or a
    // time above 23:59:59 is "Illegal function call" with the time unchanged.
    void setTime(std::string_view text);
    // hh:mm:ss, the seconds rounded to the nearest (halves up); reads 24:00:00 in a day's last half
    // second.
    std::string timeString() const;
    // The monotonic instant at which timeString() next gives another text.
    std::int64_t nextChangeNs() const;

  private:
    const MonotonicClock& monotonic_;
    std::int64_t setAtNs_;
    std::int64_t dayOffsetNs_ = 0;  // the time of day when set
};
