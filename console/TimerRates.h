#pragma once
// The timer base of the tone generator and of the fast tick, in which divisors and tick lengths are
// counted: 1,193,180 timer clocks a second, 2,048 of them to one fast tick.
#include <cstdint>

inline constexpr std::uint32_t TimerClockHz = 1'193'180;
inline constexpr std::uint32_t TimerClocksPerFastTick = 2'048;
// The largest divisor plus one: a divisor is 16 bits, and 0 counts as 65,536.
inline constexpr std::uint32_t TimerDivisorRange = 0x10000;
