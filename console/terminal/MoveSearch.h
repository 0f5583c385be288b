#pragma once
// The presenter's byte search: the shortest bytes that take the terminal's cursor to a cell, and
// the order of a frame's runs of cells that costs the fewest bytes of moves. It knows cursor
// positions and costs only; what is written at each place is the presenter's.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace MoveSearch {
// The shortest bytes from a cursor whose row (and perhaps column) is known to a cell, row and
// column from 1; empty when the cursor already stands there. A line move (index, reverse index)
// scrolls only from the terminal's first or last row, and the target, inside the terminal, is
// never beyond, so it is used wherever it is shortest.
std::string shortestMove(std::optional<int> fromRow, std::optional<int> fromColumn, int row,
                         int column);

// Every order of this many places or fewer is weighed; beyond it the work (which more than doubles
// with each place) is not worth its bytes, and the places go in the order given.
inline constexpr std::size_t OrderSearchLimit = 6;

// The order of visiting n places that costs least in all, exactly over every order while
// n <= OrderSearchLimit, else the order given. cost(from, to) is the price of reaching place `to`
// from the start (from 0) or from place j (from j + 1). Of several cheapest orders, one ending on
// a place that endsWell names is taken.
std::vector<std::size_t> cheapestOrder(std::size_t n,
                                       const std::function<int(std::size_t, std::size_t)>& cost,
                                       const std::function<bool(std::size_t)>& endsWell);
}  // namespace MoveSearch
