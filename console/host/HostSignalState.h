#pragma once
// What HostSignals' handlers reach: the terminal's hooks, the break hooks, the end asked for, the
// dispositions found and the divide trap's way back. One lives at a time, and the handlers reach
// it through live(); a second while one lives is a programming error that ends the process.
#include <setjmp.h>
#include <signal.h>

#include <array>
#include <atomic>
#include <cstdint>

#include "console/Signals.h"

// What the terminal gives the handlers; both async-signal-safe.
struct SignalTerminalHooks {
    void (*wake)() noexcept;     // interrupts a wait of the program's thread
    void (*restore)() noexcept;  // gives the terminal back, safe to run twice
};

struct HostSignalState {
    // Missing hooks do nothing.
    explicit HostSignalState(SignalTerminalHooks hooks) noexcept;
    ~HostSignalState();
    HostSignalState(const HostSignalState&) = delete;
    HostSignalState& operator=(const HostSignalState&) = delete;

    // The one that lives, or null; async-signal-safe.
    static HostSignalState* live() noexcept;

    SignalTerminalHooks terminal{};
    Signals::BreakHooks breakHooks{};
    // The signal that asked for the end, 0 while none has.
    std::atomic<int> termination{0};
    bool installed = false;
    // The divide trap's way back to the program's thread: the point runTrapped set and the trap's
    // address as the handler found it.
    sigjmp_buf trapPoint{};
    volatile std::uint32_t trapPosition = 0;
    // The dispositions found at the first install, by signal number, and which of them were
    // changed.
    std::array<struct sigaction, NSIG> found{};
    std::array<bool, NSIG> changed{};
};
