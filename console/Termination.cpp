/*
 * Turns a pending termination request into a normal console end.
 */
#include "console/Termination.h"

#include "console/Console.h"
#include "console/Signals.h"

void Termination::check() {
    Console* console = Console::started();
    // Keeps a check made during the end from starting another.
    if (console == nullptr || console->ending()) return;
    if (console->ports.signals.terminationPending()) console->end(TerminationKind::Normal);
}
