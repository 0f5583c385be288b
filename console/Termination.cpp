/*
 * Polls the signals port and runs the stored end on request.
 */
#include "console/Termination.h"

#include <utility>

#include "console/Signals.h"

Termination::Termination(const Signals& signals, std::function<void()> end)
    : signals_(&signals), end_(std::move(end)) {}

void Termination::check() const {
    // Built empty, signals_ is null, so the empty end_ is never called.
    if (signals_ != nullptr && signals_->terminationPending()) end_();
}
