#pragma once
// Which text rows a render changed, 1 to 25, so that a host uploads only those pixel rows.
#include <bitset>

#include "console/ScreenGrid.h"

class ChangedRows {
  public:
    void mark(int row) { rows_.set(static_cast<std::size_t>(row - 1)); }
    bool contains(int row) const { return rows_.test(static_cast<std::size_t>(row - 1)); }
    bool any() const { return rows_.any(); }
    int count() const { return static_cast<int>(rows_.count()); }
    // The first and the last changed row; 0 when none changed.
    int first() const {
        for (int row = 1; row <= ScreenGrid::Rows; ++row) {
            if (contains(row)) return row;
        }
        return 0;
    }
    int last() const {
        for (int row = ScreenGrid::Rows; row >= 1; --row) {
            if (contains(row)) return row;
        }
        return 0;
    }
    bool operator==(const ChangedRows&) const = default;

  private:
    std::bitset<ScreenGrid::Rows> rows_;
};
