#pragma once
// The terminal as the console's presentation and key source: the display that shows the grid it
// is handed and the terminal key source, both over the one terminal. Program mode is taken at the
// console's start and given back at its end; the terminal itself, its protocol and its bytes are
// the terminal layer's.
#include <memory>
#include <optional>

#include "console/KeySource.h"
#include "console/Presentation.h"

class Display;
class MonotonicClock;
class Terminal;
class TerminalKeySource;

class TerminalFront final : public Presentation, public KeySource {
  public:
    TerminalFront(Terminal& terminal, const MonotonicClock& monotonic);
    ~TerminalFront() override;
    TerminalFront(const TerminalFront&) = delete;
    TerminalFront& operator=(const TerminalFront&) = delete;

    // The terminal into program mode.
    void takeOver() override;
    bool present(const ScreenGrid& grid, const Cursor& cursor) override;
    // The display's last presentation, then the terminal's modes given back.
    void giveBack(const ScreenGrid& grid, const Cursor& cursor) override;

    std::optional<KeyPair> takePair() override;
    std::int64_t heldKeyDeadlineNs() const override;
    void waitUntil(std::int64_t deadlineNs) override;

  private:
    Terminal& terminal_;
    std::unique_ptr<Display> display_;
    std::unique_ptr<TerminalKeySource> keys_;
};
