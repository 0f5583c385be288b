#pragma once
// Shows the screen's grid on the terminal: sends only the cells that changed since the last
// presentation, in one write, in the character set the terminal takes, and the whole grid after a
// resize or a return from suspension.
#include <memory>

#include "console/Presentation.h"

class Terminal;
class Presenter;

class Display final : public Presentation {
  public:
    explicit Display(Terminal& terminal);
    ~Display() override;

    bool present(const ScreenGrid& grid, const Cursor& cursor) override;
    // The last presentation before the program ends: the grid as it stands, then the terminal's
    // cursor below the last row that holds text.
    void finish(const ScreenGrid& grid, const Cursor& cursor);

  private:
    Terminal& terminal_;
    std::unique_ptr<Presenter> presenter_;
};
