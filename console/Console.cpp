#include "console/Console.h"

#include "console/FatalError.h"
#include "console/ProcessHost.h"
#include "console/Terminal.h"

namespace {
// The bell of a printed code 7: a short beep through the note queue, like a note.
constexpr std::uint16_t BellFrequencyHz = 800;
constexpr std::uint16_t BellFastTicks = 128;

// The started console, which the fatal path reports on; the ending is a plain function.
Console* startedConsole = nullptr;
bool ending = false;

void endOnConsole(const FatalReport& report) {
    Console& console = *startedConsole;
    // A failure while the end itself runs (a file that will not close) goes straight to the exit.
    if (!ending) {
        ending = true;
        for (char c : report.text()) console.screen.writeByte(static_cast<std::uint8_t>(c));
        console.files.closeAll();
    }
    console.shutDown(TerminationKind::Reported);
    console.host.process.exit(0);
}
}  // namespace

Console::Console(Backends backends)
    : host(backends),
      display(screen, host.terminal),
      clock(host.monotonic),
      keySource(host.terminal, display, clock, host.monotonic),
      keyboard(keySource, breakMark, screen),
      music(host.tone, breakMark, display),
      process(*this) {
    screen.setBell([this] { music.queueTone(BellFrequencyHz, BellFastTicks); });
}

void Console::start() {
    startedConsole = this;
    ending = false;
    FatalError::setEnding(&endOnConsole);
    host.terminal.enterProgramMode();
    screen.setCursorVisible(false);
    screen.clear();
    music.stop();
    keyboard.showFunctionKeyLegend(false);
    started_ = true;
}

void Console::shutDown(TerminationKind kind) {
    if (!started_) return;
    started_ = false;
    keyboard.showFunctionKeyLegend(false);
    terminationKind_ = kind;
    music.stop();
    host.tone.closeDevice();
    screen.setCursorVisible(true);
    display.finish();
    host.terminal.restore();
    if (onShutDown) onShutDown();
}
