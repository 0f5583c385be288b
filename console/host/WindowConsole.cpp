#include "console/host/WindowConsole.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "console/Console.h"
#include "console/FatalError.h"
#include "console/ServiceCall.h"
#include "console/host/HostProcess.h"
#include "console/host/HostProgramImage.h"
#include "console/host/LinuxBackends.h"
#include "console/host/sdl/SdlKeySource.h"
#include "console/host/sdl/SdlToneOutput.h"
#include "console/host/sdl/SdlWakeUp.h"
#include "console/host/sdl/SdlWindow.h"
#include "console/host/sdl/SdlWindowPresentation.h"
#include "console/host/sdl/WindowSignals.h"
#include "console/raster/IconPicture.h"
#include "console/raster/TextModeRasterizer.h"

namespace {
// The title bar names the picture shown.
constexpr const char* FourByThreeTitle = "Elephant (4:3)";
constexpr const char* SquarePixelsTitle = "Elephant (square pixels)";
// Set to a path, every picture the window shows is also written there as a PAM image (for tests).
constexpr const char* DumpVariable = "ELEPHANT_WINDOW_DUMP";
// Set to a path, the window notes there when each key event came and each picture went out (for
// the window's benchmark).
constexpr const char* TraceVariable = "ELEPHANT_WINDOW_TRACE";
constexpr int NoWindowStatus = 1;
constexpr int IconSize = 64;

void writeStandardError(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// The report's lines (its text without the line ends around it) on the standard error too, as the
// console shows it in the window; the console makes no copy while its end runs.
void reportAlsoToStandardError(const FatalReport& report) {
    std::string lines;
    std::string line;
    for (const char c : report.text() + '\r') {
        if (c != '\r') {
            line += c;
            continue;
        }
        if (!line.empty()) lines += line + '\n';
        line.clear();
    }
    writeStandardError(lines);
}

// A crash leaves nothing of the window to give back: it goes with the process.
void nothingToRestore() noexcept {}

// The window's backends and the console over them, built once for the whole run, each handed what
// it needs as it is built. A report stays in the window until the player has read it; every other
// end closes it at once, the hand-over before its point of no return.
struct WindowBackends {
    WindowBackends(SdlWindow& window, LinuxBackends& common, ProcessHost& process)
        : presentation(window, common.monotonic,
                       [this](const ScreenGrid& grid, const Cursor& cursor) {
                           if (console.terminationKind() != TerminationKind::Normal)
                               keys.holdUntilKey(grid, cursor);
                       }),
          signals(common.signals),
          keys(window, presentation, signals, common.monotonic),
          tone(common.monotonic),
          console(Console::Ports{presentation, keys, tone, common.monotonic, process, signals,
                                 common.fileSystem, common.timeOfDay}) {}

    SdlWindowPresentation presentation;
    WindowSignals signals;
    SdlKeySource keys;
    SdlToneOutput tone;
    Console console;
};
}  // namespace

Console& WindowConsole::start(HostProcess& process, bool squarePixels) {
    ServiceCall::setCodeStart(HostProgramImage::codeStart());
    static const RgbaImage icon = IconPicture::draw(IconSize);
    // The X server gone under the window: the end a hang-up makes, on the program's thread, set
    // once the console is built (Xlib's handler takes no context, and the window opens first).
    // Before that, or with an end already under way, it returns and the process ends at once.
    static void (*endAfterLostDisplay)() = nullptr;
    SdlWindow::Options options;
    options.title = squarePixels ? SquarePixelsTitle : FourByThreeTitle;
    options.squarePixels = squarePixels;
    options.pictureWidth = TextModeRasterizer::Width;
    options.pictureHeight = TextModeRasterizer::Height;
    options.icon = &icon;
    options.displayLost = [] {
        if (endAfterLostDisplay != nullptr) endAfterLostDisplay();
    };
    if (const char* dump = std::getenv(DumpVariable)) options.dumpPath = dump;
    if (const char* trace = std::getenv(TraceVariable)) options.tracePath = trace;
    std::string failure;
    static const std::unique_ptr<SdlWindow> window = SdlWindow::open(options, failure);
    if (window == nullptr) {
        writeStandardError("elephant: cannot open a window: " + failure + "\n");
        process.exit(NoWindowStatus);
    }
    static LinuxBackends common({&SdlWakeUp::wakeFromSignal, &nothingToRestore});
    static WindowBackends backends(*window, common, process);
    Console& console = backends.console;
    endAfterLostDisplay = [] {
        if (!backends.console.ending()) backends.console.end(TerminationKind::Normal);
    };
    console.copyReportsTo(&reportAlsoToStandardError);
    console.start();
    return console;
}
