/*
 * Forwards the console's presentation and key calls to a display and a key source built over one
 * borrowed terminal, which must outlive this object.
 */
#include "console/host/TerminalFront.h"

#include "console/Terminal.h"
#include "console/terminal/Display.h"
#include "console/terminal/TerminalKeySource.h"

TerminalFront::TerminalFront(Terminal& terminal, const MonotonicClock& monotonic)
    : terminal_(terminal),
      display_(std::make_unique<Display>(terminal)),
      keys_(std::make_unique<TerminalKeySource>(terminal, monotonic)) {}

// Defaulted here, where Display and TerminalKeySource are complete types, as unique_ptr needs to
// delete them.
TerminalFront::~TerminalFront() = default;

void TerminalFront::takeOver() { terminal_.enterProgramMode(); }

bool TerminalFront::present(const ScreenGrid& grid, const Cursor& cursor) {
    return display_->present(grid, cursor);
}

void TerminalFront::giveBack(const ScreenGrid& grid, const Cursor& cursor) {
    // Before restore(), so that the last presentation is made still in program mode.
    display_->finish(grid, cursor);
    terminal_.restore();
}

std::optional<KeyPair> TerminalFront::takePair() { return keys_->takePair(); }

std::int64_t TerminalFront::heldKeyDeadlineNs() const { return keys_->heldKeyDeadlineNs(); }

void TerminalFront::waitUntil(std::int64_t deadlineNs) { keys_->waitUntil(deadlineNs); }
