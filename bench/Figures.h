#pragma once
// What the benchmarks share in reporting their figures: the time between two moments, a quantile
// of the measured values, a number put into the figure's text, and the verdict beside a target.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace Figures {
inline double msBetween(std::chrono::steady_clock::time_point from,
                        std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The value at q (0 to 1) of the sorted values, the nearest rank; 0 when there are none.
inline double quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at =
        static_cast<std::size_t>(std::lround(q * static_cast<double>(values.size() - 1)));
    return values[std::min(at, values.size() - 1)];
}

inline std::string format(const char* pattern, double a, double b = 0, double c = 0) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

inline const char* verdict(bool met) { return met ? "met" : "MISSED"; }
}  // namespace Figures
