#include "console/host/HostConsole.h"

#include "console/Console.h"
#include "console/host/HostCommandLine.h"
#include "console/host/HostMonotonicClock.h"
#include "console/host/HostProcess.h"
#include "console/host/HostSignals.h"
#include "console/host/HostTerminal.h"
#include "console/host/sdl/SdlToneOutput.h"

namespace {
Console* hostConsole = nullptr;

// The host terminal, watched for a request to end: SIGTERM, SIGHUP and SIGQUIT cut the program's
// wait short, and the end then runs on the program's own thread, where it is safe.
class EndWatchingTerminal final : public Terminal {
public:
    explicit EndWatchingTerminal(HostTerminal& terminal) : terminal_(terminal) {}
    void enterProgramMode() override { terminal_.enterProgramMode(); }
    void restore() override { terminal_.restore(); }
    void write(std::string_view bytes) override { terminal_.write(bytes); }
    TerminalSize size() override { return terminal_.size(); }
    bool takeRedrawRequest() override { return terminal_.takeRedrawRequest(); }
    std::string readInput(std::int64_t deadlineNs) override {
        std::string bytes = terminal_.readInput(deadlineNs);
        if (HostSignals::pendingTermination() != 0) endOnRequest();
        return bytes;
    }

private:
    [[noreturn]] static void endOnRequest() {
        hostConsole->files.closeAll();
        hostConsole->shutDown(TerminationKind::Normal);
        hostConsole->host.process.exit(0);
        __builtin_unreachable();
    }

    HostTerminal& terminal_;
};

void silence() noexcept { hostConsole->music.stop(); }
void wake() noexcept { HostTerminal::wakeFromSignal(); }
void restoreTerminal() noexcept { HostTerminal::restoreFromSignal(); }
void putBackSignals() { HostSignals::uninstall(); }
}  // namespace

Console& HostConsole::start() {
    static HostProcess process;
    HostCommandLine::answer(process);
    static HostMonotonicClock monotonic;
    static HostTerminal hostTerminal(monotonic);
    static EndWatchingTerminal terminal(hostTerminal);
    static SdlToneOutput tone(monotonic);
    static Console console(Console::Backends{terminal, tone, monotonic, process});
    hostConsole = &console;
    HostSignals::install({&console.breakMark, &silence, &wake, &restoreTerminal});
    console.onShutDown = &putBackSignals;
    console.start();
    return console;
}
