#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "console/terminal/MoveSearch.h"
#include "tests/console/terminal/TerminalModel.h"

namespace {
constexpr TerminalSize Exact{25, 80};

struct MoveCase {
    std::optional<int> fromRow;
    std::optional<int> fromColumn;
    int row;
    int column;
    std::string bytes;
};

// The shortest move is the one expected for each kind of step: none, a line up or down, a move
// along the row by distance or to a column, a move by rows, or the absolute move where the cursor
// is unknown or nothing shorter exists.
TEST(MoveSearchTest, ShortestMoveForEachKindOfStep) {
    const MoveCase cases[] = {
        {5, 10, 5, 10, ""},
        {std::nullopt, std::nullopt, 1, 1, "\x1b[H"},
        {std::nullopt, std::nullopt, 7, 1, "\x1b[7H"},
        {std::nullopt, std::nullopt, 7, 9, "\x1b[7;9H"},
        {5, 10, 4, 10, "\x1bM"},
        {5, 10, 6, 10,
         "\x1b"
         "D"},
        {5, 10, 5, 11, "\x1b[C"},
        {5, 30, 5, 28, "\x1b[2D"},
        {5, 50, 5, 3, "\x1b[3G"},
        {5, std::nullopt, 5, 12, "\x1b[12G"},
        {5, 10, 9, 10, "\x1b[4B"},
        {12, 40, 3, 70, "\x1b[3;70H"},
        {2, 2, 1, 1, "\x1b[H"},
        {5, 10, 6, 11,
         "\x1b"
         "D\x1b[C"},
    };
    for (const MoveCase& c : cases) {
        EXPECT_EQ(MoveSearch::shortestMove(c.fromRow, c.fromColumn, c.row, c.column), c.bytes)
            << "to " << c.row << "," << c.column;
    }
}

// From any known place, and from a known row alone, every cell of the terminal is reached exactly,
// never by more bytes than the absolute move and never by scrolling.
TEST(MoveSearchTest, EveryMoveLandsWithoutScrolling) {
    const std::vector<std::pair<int, int>> starts = {{1, 1}, {1, 80}, {12, 40}, {25, 1}, {25, 80}};
    for (const auto& [fromRow, fromColumn] : starts) {
        for (const bool columnKnown : {true, false}) {
            TerminalModel model(Exact);
            const std::string start =
                "\x1b[" + std::to_string(fromRow) + ";" + std::to_string(fromColumn) + "H";
            for (int row = 1; row <= Exact.rows; ++row) {
                for (int column = 1; column <= Exact.columns; ++column) {
                    model.feed(start);
                    if (!columnKnown) model.columnInDoubt = true;
                    const std::string bytes = MoveSearch::shortestMove(
                        fromRow, columnKnown ? std::optional<int>(fromColumn) : std::nullopt, row,
                        column);
                    model.feed(bytes);
                    const std::string absolute =
                        MoveSearch::shortestMove(std::nullopt, std::nullopt, row, column);
                    ASSERT_TRUE(model.errors.empty())
                        << model.errors.front() << " from " << fromRow << "," << fromColumn
                        << " to " << row << "," << column;
                    ASSERT_EQ(model.row, row);
                    ASSERT_EQ(model.column, column);
                    ASSERT_LE(bytes.size(), absolute.size());
                }
            }
        }
    }
}

// The sum of the costs of an order of places, from the start.
int total(const std::vector<std::size_t>& order, const std::vector<int>& cost, std::size_t n) {
    int sum = 0;
    std::size_t from = 0;
    for (const std::size_t to : order) {
        sum += cost[from * n + to];
        from = to + 1;
    }
    return sum;
}

// Over random costs, the order found is a visit of every place once and costs no more than the
// cheapest of all orders counted out one by one.
TEST(MoveSearchTest, CheapestOrderMatchesEveryOrderWeighed) {
    constexpr unsigned Seed = 20240612;
    constexpr int Trials = 200;
    std::mt19937 random(Seed);
    for (int trial = 0; trial < Trials; ++trial) {
        const std::size_t n = 1 + random() % MoveSearch::OrderSearchLimit;
        std::vector<int> cost((n + 1) * n);
        for (int& c : cost) c = static_cast<int>(random() % 12);
        const auto order = MoveSearch::cheapestOrder(
            n, [&](std::size_t from, std::size_t to) { return cost[from * n + to]; },
            [](std::size_t) { return false; });
        std::vector<std::size_t> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        std::vector<std::size_t> every(n);
        std::iota(every.begin(), every.end(), 0);
        ASSERT_EQ(sorted, every);
        int best = total(every, cost, n);
        do {
            best = std::min(best, total(every, cost, n));
        } while (std::next_permutation(every.begin(), every.end()));
        EXPECT_EQ(total(order, cost, n), best) << "trial " << trial;
    }
}

// Of two orders equally cheap, the one that ends on a place named as a good end is taken; beyond
// the search's limit the places keep the order given.
TEST(MoveSearchTest, TiesEndWellAndLargeSetsKeepTheirOrder) {
    const auto flat = [](std::size_t, std::size_t) { return 1; };
    const auto order = MoveSearch::cheapestOrder(3, flat, [](std::size_t i) { return i == 0; });
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order.back(), 0u);

    const std::size_t many = MoveSearch::OrderSearchLimit + 1;
    const auto reversed = [&](std::size_t from, std::size_t to) {
        return from == 0 ? (to == many - 1 ? 0 : 9) : (to + 2 == from ? 0 : 9);
    };
    std::vector<std::size_t> given(many);
    std::iota(given.begin(), given.end(), 0);
    EXPECT_EQ(MoveSearch::cheapestOrder(many, reversed, [](std::size_t) { return false; }), given);
}
}  // namespace
