#pragma once
// The host's signals in the console's terms: Ctrl-C is the break notification; SIGTERM, SIGHUP and
// SIGQUIT ask for the program's end; a crash gives the terminal back before the default action; a
// divide trap becomes the fatal error "Division by zero". Handlers only touch atomics and
// async-signal-safe calls. Only one lives at a time: its state sits in plain globals so that the
// handlers can reach it.
#include "console/Signals.h"

class HostSignals final : public Signals {
  public:
    // What the terminal gives the handlers; both async-signal-safe.
    struct TerminalHooks {
        void (*wake)() noexcept;     // interrupts a wait of the program's thread
        void (*restore)() noexcept;  // gives the terminal back, safe to run twice
    };

    explicit HostSignals(TerminalHooks terminal);
    // Puts back the dispositions found, if install() ran.
    ~HostSignals() override;
    HostSignals(const HostSignals&) = delete;
    HostSignals& operator=(const HostSignals&) = delete;

    // Installs the handlers; the dispositions found are kept for putBack().
    void install(const BreakHooks& hooks) override;
    bool terminationPending() const noexcept override;
    void putBack() override;

    // Runs body(context) on the program's thread with the divide trap armed. The trap's handler
    // does no more than note the trap's address and jump back here, out of signal context, where
    // the report goes through the one fatal path (FatalError::raiseAt) like any other failure.
    // Outside it the trap gives the terminal back and takes the default action.
    static void runTrapped(void (*body)(void* context), void* context);
};
