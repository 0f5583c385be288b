/*
 * Ties a terminal to a screen: attach builds the display and key source, which present, nextPair
 * and giveBack dereference unchecked, so it comes first.
 */
#include "console/host/TerminalFront.h"

#include "console/Terminal.h"
#include "console/terminal/Display.h"
#include "console/terminal/TerminalKeySource.h"

TerminalFront::TerminalFront(Terminal& terminal, const MonotonicClock& monotonic)
    : terminal_(terminal), monotonic_(monotonic) {}

// Defaulted here, where Display and TerminalKeySource are complete types, as their deletion
// requires.
TerminalFront::~TerminalFront() = default;

void TerminalFront::attach(const TextScreen& screen, const Clock& clock) {
    display_ = std::make_unique<Display>(screen, terminal_);
    keys_ = std::make_unique<TerminalKeySource>(terminal_, *display_, clock, monotonic_);
}

void TerminalFront::takeOver() { terminal_.enterProgramMode(); }

bool TerminalFront::present() { return display_->present(); }

void TerminalFront::giveBack() {
    // The display finishes before restore takes the terminal out of program mode.
    display_->finish();
    terminal_.restore();
}

std::optional<KeyPair> TerminalFront::nextPair() { return keys_->nextPair(); }
