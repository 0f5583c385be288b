#pragma once
// A presentation that keeps the last frame it presented: the grid and the cursor as a display would
// show them at that moment, for tests and headless runs to read back as cells. It also tells
// whether the display is taken over, as a terminal in program mode would be.
#include <string>

#include "console/Presentation.h"
#include "console/ScreenGrid.h"

class TextScreen;

class LastFramePresentation final : public Presentation {
  public:
    // The screen to present; once, before the console starts. Until then nothing is presented.
    void attach(const TextScreen& screen) { screen_ = &screen; }

    void takeOver() override;
    // Keeps a copy of the screen's grid and cursor; true when they differ from the last frame.
    bool present() override;
    // The last presentation, then the display given back.
    void giveBack() override;

    const ScreenGrid& grid() const { return grid_; }
    const Cursor& cursor() const { return cursor_; }
    // The codes of one row of the last frame, 1 to 25, with the blanks at its end dropped.
    std::string row(int row) const;
    // True between a takeOver and the giveBack after it.
    bool taken() const { return taken_; }
    int takeOvers() const { return takeOvers_; }
    int presentations() const { return presentations_; }

  private:
    const TextScreen* screen_ = nullptr;
    ScreenGrid grid_;
    Cursor cursor_;
    bool taken_ = false;
    int takeOvers_ = 0;
    int presentations_ = 0;
};
