#pragma once
// A presentation that keeps the last frame it presented: the grid and the cursor as a display would
// show them at that moment, for tests and headless runs to read back as cells. It also tells
// whether the display is taken over, as a terminal in program mode would be.
#include <string>

#include "console/Presentation.h"
#include "console/ScreenGrid.h"

class LastFramePresentation final : public Presentation {
  public:
    void takeOver() override;
    // Keeps a copy of the grid and the cursor; true when they differ from the last frame.
    bool present(const ScreenGrid& grid, const Cursor& cursor) override;
    // The last presentation, then the display given back.
    void giveBack(const ScreenGrid& grid, const Cursor& cursor) override;

    const ScreenGrid& grid() const { return grid_; }
    const Cursor& cursor() const { return cursor_; }
    // The codes of one row of the last frame, 1 to 25, with the blanks at its end dropped.
    std::string row(int row) const;
    // True between a takeOver and the giveBack after it.
    bool taken() const { return taken_; }
    int takeOvers() const { return takeOvers_; }
    int presentations() const { return presentations_; }

  private:
    ScreenGrid grid_;
    Cursor cursor_;
    bool taken_ = false;
    int takeOvers_ = 0;
    int presentations_ = 0;
};
