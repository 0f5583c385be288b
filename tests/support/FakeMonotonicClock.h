#pragma once
// A monotonic clock that moves only when the test moves it.
#include <cstdint>

#include "console/MonotonicClock.h"

class FakeMonotonicClock final : public MonotonicClock {
public:
    std::int64_t nowNs() const override { return now_; }
    void advanceNs(std::int64_t ns) { now_ += ns; }
    void advanceMs(std::int64_t ms) { now_ += ms * 1'000'000; }
    void setNs(std::int64_t ns) { now_ = ns; }

private:
    std::int64_t now_ = 1'000'000'000;
};
