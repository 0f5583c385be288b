#include "console/host/HostConsole.h"

#include "console/Console.h"
#include "console/ConsoleFactory.h"
#include "console/ServiceCall.h"
#include "console/host/HostChoice.h"
#include "console/host/HostCommandLine.h"
#include "console/host/HostMonotonicClock.h"
#include "console/host/HostProcess.h"
#include "console/host/HostProgramImage.h"
#include "console/host/HostSignals.h"
#include "console/host/HostTerminal.h"
#include "console/host/HostTimeOfDay.h"
#include "console/host/PosixFileSystem.h"
#include "console/host/TerminalFront.h"
#include "console/host/WindowConsole.h"
#include "console/host/sdl/SdlToneOutput.h"

namespace {
// What runTrapped carries to the program.
struct Run {
    ConsoleFactory::Program program;
    Console* console;
};

void runProgram(void* context) {
    const Run& run = *static_cast<const Run*>(context);
    run.program(*run.console);
}
}  // namespace

Console& HostConsole::start(HostProcess& process) {
    ServiceCall::setCodeStart(HostProgramImage::codeStart());
    static HostMonotonicClock monotonic;
    static HostTerminal terminal(monotonic);
    static TerminalFront front(terminal, monotonic);
    static SdlToneOutput tone(monotonic);
    static PosixFileSystem fileSystem;
    static HostTimeOfDay timeOfDay;
    static HostSignals signals({&HostTerminal::wakeFromSignal, &HostTerminal::restoreFromSignal});
    static Console console(
        Console::Ports{front, front, tone, monotonic, process, signals, fileSystem, timeOfDay});
    front.attach(console.screen, console.clock);
    console.start();
    return console;
}

void ConsoleFactory::run(Program program) {
    static HostProcess process;
    const CommandLine::Host requested = HostCommandLine::answer(process);
    Console& console = HostChoice::pick(requested, HostChoice::facts()) == HostChoice::Host::Window
                           ? WindowConsole::start(process)
                           : HostConsole::start(process);
    Run run{program, &console};
    HostSignals::runTrapped(&runProgram, &run);
    // A program that returns has ended as F10 would, without the line end.
    console.end(TerminationKind::Normal);
}
