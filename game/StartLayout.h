#pragma once
// Where every round begins: for elephants 0 to 3 in turn their leftmost column, row and facing,
// then the herder's column and row, taken in this order.
#include <array>
#include <cstdint>

inline constexpr std::array<std::int16_t, 14> StartLayout{5,  8, 1,  32, 20, 0,  59,
                                                          10, 1, 40, 3,  0,  40, 12};
