#pragma once
// The host's signals in the console's terms: Ctrl-C is the break notification; SIGTERM, SIGHUP and
// SIGQUIT ask for the program's end; a crash, and every other signal whose default action ends the
// process, gives the terminal back before that default action; a divide trap becomes the fatal
// error "Division by zero". Handlers only touch atomics and async-signal-safe calls. Only one lives
// at a time (a second is a fatal programming error): its handlers reach its HostSignalState
// through one pointer.
#include "console/Signals.h"
#include "console/host/HostSignalState.h"

class HostSignals final : public Signals {
  public:
    // What the terminal gives the handlers; both async-signal-safe.
    using TerminalHooks = SignalTerminalHooks;

    explicit HostSignals(TerminalHooks terminal);
    // Puts back the dispositions found, if install() ran.
    ~HostSignals() override;
    HostSignals(const HostSignals&) = delete;
    HostSignals& operator=(const HostSignals&) = delete;

    // Installs the handlers; the dispositions found are kept for putBack().
    void install(const BreakHooks& hooks) override;
    bool terminationPending() const noexcept override;
    void putBack() override;

    // A request to end the program from the host itself, taken as a hang-up would be (the
    // terminal gone); async-signal-safe.
    static void requestEnd() noexcept;
    // True once an end has been requested, by a signal or by requestEnd; async-signal-safe.
    static bool endRequested() noexcept;

    // Runs body(context) on the program's thread with the divide trap armed. The trap's handler
    // does no more than note the trap's address and jump back here, out of signal context, where
    // the report goes through the one fatal path (FatalError::raiseAt) like any other failure.
    // Outside it the trap gives the terminal back and takes the default action.
    static void runTrapped(void (*body)(void* context), void* context);

  private:
    HostSignalState state_;
};
