#pragma once
// The 80x25 grid of cells as plain data: the map the game reads back and the model the
// display shows.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

struct Cell {
    std::uint8_t code = 0x20;
    std::uint8_t attribute = 0x07;
    bool operator==(const Cell&) const = default;
};
// Two plain bytes: rows and grids of cells compare as memory.
static_assert(sizeof(Cell) == 2 && std::is_trivially_copyable_v<Cell>);

struct ScreenGrid {
    static constexpr int Rows = 25;
    static constexpr int Columns = 80;
    static constexpr std::size_t CellCount = std::size_t{Rows} * Columns;
    // Light grey on black, the only attribute written.
    static constexpr std::uint8_t Attribute = 0x07;

    std::array<Cell, CellCount> cells{};

    // Row 1..Rows, column 1..Columns; no checks.
    Cell& at(int row, int column) { return cells[(row - 1) * Columns + (column - 1)]; }
    const Cell& at(int row, int column) const { return cells[(row - 1) * Columns + (column - 1)]; }
    // As memory: the display compares the whole grid on every pass.
    bool operator==(const ScreenGrid& other) const {
        return std::memcmp(cells.data(), other.cells.data(), sizeof cells) == 0;
    }
};

// The cursor as the screen keeps it, visible or not.
struct Cursor {
    int row = 1;
    int column = 1;
    bool visible = false;
    bool operator==(const Cursor&) const = default;
};
