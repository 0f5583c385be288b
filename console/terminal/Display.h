#pragma once
// Shows the screen's grid on the terminal: sends only the cells that changed since the last
// presentation, in one write, in the character set the terminal takes, and the whole grid after a
// resize or a return from suspension.
#include <memory>

#include "console/Presentation.h"

class Terminal;
class TextScreen;
class Presenter;

class Display final : public Presentation {
  public:
    Display(const TextScreen& screen, Terminal& terminal);
    ~Display() override;

    bool present() override;
    // The last presentation before the program ends: the grid as it stands, then the terminal's
    // cursor below the last row that holds text.
    void finish();

  private:
    const TextScreen& screen_;
    Terminal& terminal_;
    std::unique_ptr<Presenter> presenter_;
};
