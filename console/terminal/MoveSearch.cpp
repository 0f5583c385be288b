#include "console/terminal/MoveSearch.h"

#include <limits>
#include <numeric>
#include <string_view>

namespace {
constexpr std::string_view Csi = "\x1b[";
// Escapes followed by a single character are spelt in octal, which stops after three digits: a
// hexadecimal escape would take the "D" after it as one of its own.
// One line up or down, column kept; two bytes against three of the control sequences.
constexpr std::string_view LineUp = "\033M";
constexpr std::string_view LineDown = "\033D";

void appendNumber(std::string& out, int n) { out += std::to_string(n); }

// The absolute move, with the parameters the terminal takes as given left out.
std::string absoluteMove(int row, int column) {
    std::string out(Csi);
    if (row != 1 || column != 1) appendNumber(out, row);
    if (column != 1) {
        out += ';';
        appendNumber(out, column);
    }
    out += 'H';
    return out;
}

// A move by a distance, or to a place, along one axis; a parameter of one is left out.
std::string oneAxisMove(int parameter, char final) {
    std::string out(Csi);
    if (parameter != 1) appendNumber(out, parameter);
    out += final;
    return out;
}
}  // namespace

namespace MoveSearch {
std::string shortestMove(std::optional<int> fromRow, std::optional<int> fromColumn, int row,
                         int column) {
    std::string best = absoluteMove(row, column);
    if (!fromRow) return best;
    if (*fromRow == row && fromColumn == column) return {};
    std::string vertical;
    if (row == *fromRow - 1) {
        vertical = LineUp;
    } else if (row == *fromRow + 1) {
        vertical = LineDown;
    } else if (row < *fromRow) {
        vertical = oneAxisMove(*fromRow - row, 'A');
    } else if (row > *fromRow) {
        vertical = oneAxisMove(row - *fromRow, 'B');
    }
    std::string horizontal;
    if (fromColumn != column) {
        horizontal = oneAxisMove(column, 'G');
        if (fromColumn) {
            std::string relative = column > *fromColumn ? oneAxisMove(column - *fromColumn, 'C')
                                                        : oneAxisMove(*fromColumn - column, 'D');
            if (relative.size() < horizontal.size()) horizontal = std::move(relative);
        }
    }
    if (vertical.size() + horizontal.size() < best.size()) best = vertical + horizontal;
    return best;
}

// The cost of a place depends only on the place before it, so the costs are taken once and the
// orders weighed as subsets: best[set * n + last] is the cheapest way through the places of the
// set that ends on last.
std::vector<std::size_t> cheapestOrder(std::size_t n,
                                       const std::function<int(std::size_t, std::size_t)>& cost,
                                       const std::function<bool(std::size_t)>& endsWell) {
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    if (n < 2 || n > OrderSearchLimit) return order;

    std::vector<int> price((n + 1) * n);
    for (std::size_t from = 0; from <= n; ++from) {
        for (std::size_t to = 0; to < n; ++to) price[from * n + to] = cost(from, to);
    }

    constexpr int Unreached = std::numeric_limits<int>::max();
    const std::size_t sets = std::size_t{1} << n;
    std::vector<int> best(sets * n, Unreached);
    std::vector<std::size_t> previous(sets * n, n);
    for (std::size_t i = 0; i < n; ++i) best[(std::size_t{1} << i) * n + i] = price[i];
    for (std::size_t set = 1; set < sets; ++set) {
        for (std::size_t last = 0; last < n; ++last) {
            const int sofar = best[set * n + last];
            if (sofar == Unreached) continue;
            for (std::size_t next = 0; next < n; ++next) {
                const std::size_t bit = std::size_t{1} << next;
                if ((set & bit) != 0) continue;
                const int total = sofar + price[(last + 1) * n + next];
                if (total < best[(set | bit) * n + next]) {
                    best[(set | bit) * n + next] = total;
                    previous[(set | bit) * n + next] = last;
                }
            }
        }
    }
    std::size_t set = sets - 1;
    std::size_t last = 0;
    for (std::size_t end = 1; end < n; ++end) {
        const int here = best[set * n + end];
        const int sofar = best[set * n + last];
        if (here < sofar || (here == sofar && endsWell(end) && !endsWell(last))) last = end;
    }
    for (std::size_t k = n; k-- > 0;) {
        order[k] = last;
        const std::size_t before = previous[set * n + last];
        set &= ~(std::size_t{1} << last);
        last = before;
    }
    return order;
}
}  // namespace MoveSearch
