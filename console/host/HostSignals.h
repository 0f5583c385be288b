#pragma once
// The host's signals in the console's terms: Ctrl-C is the break notification; SIGTERM, SIGHUP and
// SIGQUIT ask for the program's end; a crash gives the terminal back before the default action; a
// divide trap becomes a fatal error. Handlers only touch atomics and async-signal-safe calls.
#include <csignal>

class BreakMark;

class HostSignals {
public:
    struct Targets {
        BreakMark* breakMark;
        void (*silence)() noexcept;        // stops the sound at once; async-signal-safe
        void (*wake)() noexcept;           // interrupts a wait of the program's thread
        void (*restoreTerminal)() noexcept;  // async-signal-safe
    };

    // Installs the handlers; the dispositions found are kept for uninstall().
    static void install(const Targets& targets);
    // Puts back the dispositions that install() found.
    static void uninstall();
    // The terminating signal received and not yet acted on, or 0.
    static int pendingTermination() noexcept;
};
