#include "console/Console.h"

#include <cstdlib>

#include "console/FatalError.h"
#include "console/Presentation.h"
#include "console/ProcessHost.h"
#include "console/Signals.h"

namespace {
// The bell of a printed code 7: a short beep through the note queue, like a note.
constexpr std::uint16_t BellFrequencyHz = 800;
constexpr std::uint16_t BellFastTicks = 128;
constexpr int ExitStatus = 0;

// The one started console.
Console* startedConsole = nullptr;

// The fatal path's ending: the report on the screen, then the one end. A failure while the end
// itself runs (a file that will not close) writes no second report.
void endOnConsole(const FatalReport& report) {
    Console& console = *startedConsole;
    if (!console.ending()) {
        for (char c : report.text()) console.screen.writeByte(static_cast<std::uint8_t>(c));
    }
    console.end(TerminationKind::Reported);
}

// The break notification's sound stop, from signal context.
void silence(void* context) noexcept { static_cast<Console*>(context)->music.stop(); }
}  // namespace

Console::Console(Ports backends)
    : ports(backends),
      clock(ports.monotonic, ports.timeOfDay),
      pacer(ports.keys, ports.presentation, screen, clock, ports.monotonic),
      keyboard(pacer, breakMark, screen),
      music(ports.tone, breakMark, ports.presentation, screen),
      files(ports.fileSystem),
      process(*this) {
    screen.setBell([this] { music.queueTone(BellFrequencyHz, BellFastTicks); });
}

Console::~Console() {
    if (startedConsole != this) return;
    startedConsole = startedBefore_;
    FatalError::setEnding(endingBefore_);
}

void Console::start() {
    if (startedConsole != this) {
        startedBefore_ = startedConsole;
        endingBefore_ = FatalError::setEnding(&endOnConsole);
        startedConsole = this;
    }
    ending_ = false;
    ports.signals.install({&breakMark, &silence, this});
    ports.presentation.takeOver();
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
    ports.tone.closeDevice();
    screen.setCursorVisible(true);
    ports.presentation.giveBack(screen.grid(), screen.cursor());
    ports.signals.putBack();
}

void Console::end(TerminationKind kind, const Successor* successor) {
    const bool first = !ending_;
    ending_ = true;
    if (first) files.closeAll();
    shutDown(kind);
    if (first && successor != nullptr) {
        if (!successor->path.empty())
            ports.process.replaceWith(successor->path, successor->environment);
        ports.process.writeStandardOutput(successor->failure);
    }
    ports.process.exit(ExitStatus);
    // Should the host's exit return against its contract, the program still ends here.
    std::_Exit(ExitStatus);
}

Console* Console::started() { return startedConsole; }
