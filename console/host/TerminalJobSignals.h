#pragma once
// The signals the terminal owns: SIGWINCH (a redraw on resize), SIGTSTP (the terminal given back,
// then the stop, where a shell can resume the program; Ctrl-Z ignored where none can) and SIGCONT
// (program mode again and a redraw). The suspension and the continue never run nested. The
// handlers reach the terminal through TerminalState::live().
#include <signal.h>

#include <cstddef>

class TerminalJobSignals {
  public:
    // Installs the handlers; the dispositions found are kept for putBack().
    void install() noexcept;
    // Puts back the dispositions found, if install() ran.
    void putBack() noexcept;

    // SIGWINCH, SIGTSTP and SIGCONT.
    static constexpr std::size_t OwnSignalCount = 3;

  private:
    struct sigaction found_[OwnSignalCount] {};
    bool installed_ = false;
};
