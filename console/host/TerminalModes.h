#pragma once
// The terminal's modes: the ones found, kept to be given back exactly, and the program's own (no
// echo, no line editing, keys and bytes as they are). Entering sets them, writes the program's
// sequence and keeps the standard error aside; the restore gives all of it back with SIGTTOU held
// off, then shows what the standard error said. enter() and restore() are async-signal-safe.
#include <termios.h>

#include "console/host/TerminalWriter.h"

struct TerminalState;

class TerminalModes {
  public:
    // Reads the modes found on the input, where it is a terminal, and derives the program's.
    void learn(int inFd, bool terminal) noexcept;
    void enter(TerminalState& state, TerminalWriter::Caller caller) noexcept;
    // Gives the terminal back once after each enter; nothing when it is not in program mode.
    void restore(TerminalState& state, TerminalWriter::Caller caller) noexcept;

  private:
    termios found_{};
    termios program_{};
    bool known_ = false;
};
