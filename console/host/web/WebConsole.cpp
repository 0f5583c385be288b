/*
 * Builds the page's backends and the one console over them, starts it, runs the program on it and
 * ends it when the program returns. The clock and the wait are shared: the sound, the signals and
 * the keys are built on that single wait, so one suspension of the program serves them all.
 */
#include "console/host/web/WebConsole.h"

#include <string>

#include "console/Console.h"
#include "console/ConsoleFactory.h"
#include "console/ServiceCall.h"
#include "console/host/web/WebFileSystem.h"
#include "console/host/web/WebKeySource.h"
#include "console/host/web/WebMonotonicClock.h"
#include "console/host/web/WebPresentation.h"
#include "console/host/web/WebProcess.h"
#include "console/host/web/WebSignals.h"
#include "console/host/web/WebTimeOfDay.h"
#include "console/host/web/WebToneOutput.h"
#include "console/host/web/WebWait.h"

namespace {
// Code addresses in a WebAssembly module are offsets into its code already.
constexpr std::uintptr_t ModuleCodeStart = 0;
}  // namespace

Console& WebConsole::start() {
    ServiceCall::setCodeStart(ModuleCodeStart);
    // Function-local statics outlive this call, which the returned reference relies on. Their
    // order is the order of need: the wait takes the clock, and the tone output, the signals and
    // the key source take the wait.
    static WebMonotonicClock monotonic;
    static WebWait wait(monotonic);
    static WebToneOutput tone(monotonic, wait);
    static WebProcess process;
    static WebSignals signals(wait);
    static WebTimeOfDay timeOfDay;
    static WebFileSystem fileSystem{std::string(TextsName)};
    static WebPresentation presentation(monotonic);
    static WebKeySource keys(wait, monotonic);
    static Console console(Console::Ports{presentation, keys, tone, monotonic, process, signals,
                                          fileSystem, timeOfDay});
    console.start();
    return console;
}

void ConsoleFactory::run(Program program) {
    Console& console = WebConsole::start();
    program(console);
    // A program that returns has ended as F10 would, without the line end.
    console.end(TerminationKind::Normal);
}
