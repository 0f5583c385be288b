#pragma once
// What the terminal's jobs share: its descriptors, the wake pipe, the marks the signal handlers
// set, and the jobs (modes, writer, kept standard error, job-control signals). One lives at a time,
// and the handlers reach it through live(); a second while one lives is a programming error that
// ends the process.
#include <atomic>

#include "console/Terminal.h"
#include "console/host/KeptStandardError.h"
#include "console/host/TerminalJobSignals.h"
#include "console/host/TerminalModes.h"
#include "console/host/TerminalWriter.h"

// How the terminal learns of an end and reports its own: both async-signal-safe.
struct TerminalEndHooks {
    bool (*requested)() noexcept = nullptr;     // an end has been asked for
    void (*terminalGone)() noexcept = nullptr;  // the input has ended or the output is gone
};

struct TerminalState {
    TerminalState() noexcept;
    ~TerminalState();
    TerminalState(const TerminalState&) = delete;
    TerminalState& operator=(const TerminalState&) = delete;

    // The one that lives, or null; async-signal-safe.
    static TerminalState* live() noexcept;

    bool endRequested() const noexcept;
    void reportGone() const noexcept;
    // Cuts short an input wait under way or about to start; async-signal-safe.
    void wake() const noexcept;

    int inFd = -1;
    int outFd = -1;
    bool ownsIn = false;
    bool ownsOut = false;
    bool terminal = false;
    int wakeRead = -1;
    std::atomic<int> wakeWrite{-1};
    // A write drained the wake pipe while it waited: the next input wait must not sleep.
    bool wakeTaken = false;
    bool inputGone = false;
    TerminalEndHooks endHooks{};
    // The program has asked for program mode and not yet given the terminal back.
    std::atomic<bool> wanted{false};
    // The terminal is in program mode now (not while suspended).
    std::atomic<bool> active{false};
    std::atomic<bool> redraw{false};
    // The window's size is asked of the terminal only after a resize or a return from suspension,
    // not at every presentation.
    std::atomic<bool> sizeStale{true};
    TerminalSize knownSize{};

    TerminalWriter writer;
    TerminalModes modes;
    KeptStandardError keptStderr;
    TerminalJobSignals jobSignals;
};
