#pragma once
// A console on the null host, started, for tests of whole console sequences and of the game: the
// end sequence, the fatal path, the hand-over, a round. The process throws instead of leaving and
// the signals are the fake port's; the console puts back the fatal ending when it goes.
#include "console/Console.h"
#include "console/host/null/NullHost.h"
#include "tests/support/FakeProcessHost.h"
#include "tests/support/FakeSignals.h"

class FakeConsole {
  public:
    FakeConsole() { console.start(); }
    FakeConsole(const FakeConsole&) = delete;
    FakeConsole& operator=(const FakeConsole&) = delete;

    FakeProcessHost process;
    FakeSignals signals;
    NullHost host{process, signals};
    Console& console = host.console;
    LastFramePresentation& presentation = host.presentation;
    ScriptedKeySource& keys = host.keys;
    SilentToneOutput& tone = host.tone;
    ManualClock& monotonic = host.clock;
    MemoryFileSystem& files = host.files;
    FixedTimeOfDay& timeOfDay = host.timeOfDay;
};
