#include "console/host/HostConsole.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "console/Console.h"
#include "console/ConsoleFactory.h"
#include "console/ServiceCall.h"
#include "console/host/FrontChoice.h"
#include "console/host/HostChoice.h"
#include "console/host/HostCommandLine.h"
#include "console/host/HostProcess.h"
#include "console/host/HostProgramImage.h"
#include "console/host/HostSignals.h"
#include "console/host/HostTerminal.h"
#include "console/host/LinuxBackends.h"
#include "console/host/StandardDescriptors.h"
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

// Without a front there is nothing to play on: one line, and the end before anything is touched.
[[noreturn]] void endWithoutAFront() {
    const std::string_view message = FrontChoice::NoFrontMessage;
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fflush(stderr);
    std::exit(FrontChoice::NoFrontStatus);
}

// The terminal's console, or the one line that says there is no terminal.
Console& startInTheTerminal(HostProcess& process) {
    const FrontChoice::Choice choice = FrontChoice::choose();
    if (choice.front == FrontChoice::Front::None) endWithoutAFront();
    return HostConsole::start(process, choice.terminal);
}
}  // namespace

Console& HostConsole::start(HostProcess& process, const TerminalDevice& device) {
    ServiceCall::setCodeStart(HostProgramImage::codeStart());
    static LinuxBackends common({&HostTerminal::wakeFromSignal, &HostTerminal::restoreFromSignal});
    static HostTerminal terminal(common.monotonic, device);
    static TerminalFront front(terminal, common.monotonic);
    static SdlToneOutput tone(common.monotonic);
    // A terminal gone ends the program as its hang-up would; a requested end cuts its writes short.
    terminal.setEndHooks({&HostSignals::endRequested, &HostSignals::requestEnd});
    static Console console(Console::Ports{front, front, tone, common.monotonic, process,
                                          common.signals, common.fileSystem, common.timeOfDay});
    console.start();
    return console;
}

void ConsoleFactory::run(Program program) {
    // Before anything is opened, the reading of the command line included.
    StandardDescriptors::holdClosed();
    static HostProcess process;
    const HostCommandLine::Choice requested = HostCommandLine::answer(process);
    Console& console =
        HostChoice::pick(requested.host, HostChoice::facts()) == HostChoice::Host::Window
            ? WindowConsole::start(process, requested.squarePixels)
            : startInTheTerminal(process);
    Run run{program, &console};
    HostSignals::runTrapped(&runProgram, &run);
    // A program that returns has ended as F10 would, without the line end.
    console.end(TerminationKind::Normal);
}
