#pragma once
// A console over the host fakes, started, for tests of whole console sequences: the end sequence,
// the fatal path, the hand-over. The fatal ending that starting installs is put back afterwards.
#include "console/Console.h"
#include "console/FatalError.h"
#include "console/host/null/MemoryFileSystem.h"
#include "console/host/null/SilentToneOutput.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/FakeProcessHost.h"
#include "tests/support/FakeTerminal.h"
#include "tests/support/FakeTimeOfDay.h"

class FakeConsole {
public:
    FakeConsole() : endingBefore_(currentEnding()) { console.start(); }
    ~FakeConsole() { FatalError::setEnding(endingBefore_); }
    FakeConsole(const FakeConsole&) = delete;
    FakeConsole& operator=(const FakeConsole&) = delete;

    FakeTerminal terminal;
    SilentToneOutput tone;
    FakeMonotonicClock monotonic;
    FakeProcessHost process;
    MemoryFileSystem fileSystem;
    FakeTimeOfDay timeOfDay;
    Console console{{terminal, tone, monotonic, process, fileSystem, timeOfDay}};

private:
    static FatalError::Ending currentEnding() {
        const FatalError::Ending ending = FatalError::setEnding(nullptr);
        FatalError::setEnding(ending);
        return ending;
    }
    FatalError::Ending endingBefore_;
};
