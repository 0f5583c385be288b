#include "console/Console.h"

#include <cstdlib>

#include "console/FatalError.h"
#include "console/FileSystem.h"
#include "console/MissingNotice.h"
#include "console/Presentation.h"
#include "console/ProcessHost.h"
#include "console/Signals.h"
#include "console/ToneOutput.h"

namespace {
// The bell of a printed code 7: a short beep through the note queue, like a note.
constexpr std::uint16_t BellFrequencyHz = 800;
constexpr std::uint16_t BellFastTicks = 128;
constexpr int ExitStatus = 0;

// The break notification's sound stop, from signal context.
void silence(void* context) noexcept { static_cast<Console*>(context)->music.stop(); }
}  // namespace

Console::Console(Ports backends)
    : ports(backends),
      termination(ports.signals,
                  [this] {
                      if (started_ && !ending_) end(TerminationKind::Normal);
                  }),
      clock(ports.monotonic, ports.timeOfDay),
      pacer(ports.keys, ports.presentation, screen, clock, ports.monotonic),
      keyboard(pacer, breakMark, screen, termination),
      music(ports.tone, breakMark, ports.presentation, screen, termination),
      files(ports.fileSystem, termination),
      process(ports.fileSystem, files, screen,
              [this](TerminationKind kind, const Successor* successor) { end(kind, successor); }) {
    screen.setBell([this] { music.queueTone(BellFrequencyHz, BellFastTicks); });
}

Console::~Console() {
    if (endingInstalled_) FatalError::setEnding(endingBefore_);
}

// The fatal path's ending: the report on the screen (and on the copy), then the one end. A failure
// while the end itself runs (a file that will not close) writes no second report.
void Console::endOnReport(void* context, const FatalReport& report) {
    Console& console = *static_cast<Console*>(context);
    if (!console.ending()) {
        if (console.reportCopy_ != nullptr) console.reportCopy_(report);
        for (char c : report.text()) console.screen.writeByte(static_cast<std::uint8_t>(c));
        if (report.missing) console.noteMissing(*report.missing);
    }
    console.end(TerminationKind::Reported);
}

void Console::start() {
    if (!endingInstalled_) {
        endingBefore_ = FatalError::setEnding({&Console::endOnReport, this});
        endingInstalled_ = true;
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
    if (first) sayWhatWasMissing();
    if (first && successor != nullptr) {
        if (!successor->path.empty())
            ports.process.replaceWith(successor->path, successor->environment);
        ports.process.writeStandardOutput(successor->failure);
    }
    ports.process.exit(ExitStatus);
    // Should the host's exit return against its contract, the program still ends here.
    std::_Exit(ExitStatus);
}

void Console::noteMissing(const MissingFile& file) {
    if (!missing_) missing_ = file;
}

// After shutDown: the display is the player's again, and nothing of this lands on the screen.
void Console::sayWhatWasMissing() {
    std::string lines;
    if (missing_) lines += MissingNotice::forFile(*missing_, ports.fileSystem.folderName());
    const std::string silence = ports.tone.silenceReason();
    if (!silence.empty()) lines += MissingNotice::forSound(silence);
    if (!lines.empty()) ports.process.writeStandardError(lines);
}
