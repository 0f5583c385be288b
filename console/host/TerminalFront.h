#pragma once
// The terminal as the console's presentation and key source: the display of the console's screen
// and the terminal key source that paces the main loop, built over the terminal once the console
// they serve stands. Program mode is taken at the console's start and given back at its end; the
// terminal itself, its protocol and its bytes are the terminal layer's.
#include <memory>
#include <optional>

#include "console/KeySource.h"
#include "console/Presentation.h"

class Clock;
class Display;
class MonotonicClock;
class Terminal;
class TerminalKeySource;
class TextScreen;

class TerminalFront final : public Presentation, public KeySource {
  public:
    TerminalFront(Terminal& terminal, const MonotonicClock& monotonic);
    ~TerminalFront() override;
    TerminalFront(const TerminalFront&) = delete;
    TerminalFront& operator=(const TerminalFront&) = delete;

    // Builds the display and the key source over the console's screen and clock; once, before the
    // console starts.
    void attach(const TextScreen& screen, const Clock& clock);

    // The terminal into program mode.
    void takeOver() override;
    bool present() override;
    // The display's last presentation, then the terminal's modes given back.
    void giveBack() override;
    std::optional<KeyPair> nextPair() override;

  private:
    Terminal& terminal_;
    const MonotonicClock& monotonic_;
    std::unique_ptr<Display> display_;
    std::unique_ptr<TerminalKeySource> keys_;
};
