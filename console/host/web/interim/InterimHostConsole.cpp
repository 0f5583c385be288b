// INTERIM composition root of the page, while the game reaches its host through HostConsole::start:
// the page's clock, wait, tone output and process services, and the console over the terminal
// bridge and the placeholder frame source. To be replaced by the page's composition root behind the
// console's host factory.
#include "console/Console.h"
#include "console/host/HostConsole.h"
#include "console/host/web/WebMonotonicClock.h"
#include "console/host/web/WebPresentation.h"
#include "console/host/web/WebProcess.h"
#include "console/host/web/WebToneOutput.h"
#include "console/host/web/WebWait.h"
#include "console/host/web/interim/PlaceholderRasterizer.h"
#include "console/host/web/interim/TerminalBridge.h"

namespace {
Console* pageConsole = nullptr;

// Ctrl-C and Ctrl-Break as the terminal's break signal does it.
void onBreak() {
    pageConsole->breakMark.set();
    pageConsole->music.stop();
}
}  // namespace

Console& HostConsole::start() {
    static WebMonotonicClock monotonic;
    static WebWait wait(monotonic);
    static WebToneOutput tone(monotonic, wait);
    static WebProcess process;
    static TerminalBridge terminal(wait);
    static Console console(Console::Backends{terminal, tone, monotonic, process});
    static PlaceholderRasterizer frames;
    static WebPresentation presentation(console.screen, frames);
    pageConsole = &console;
    terminal.showOn(presentation);
    wait.setBreak(&onBreak);
    console.start();
    return console;
}
