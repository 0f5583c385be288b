#pragma once
// Which host the game plays on: the one the command line asks for, else the terminal when the
// standard input and output are one, else the window when a display is there (a desktop
// launcher), else the terminal, which says that it needs one. The rule is pure; the facts it
// weighs are read from the process.
#include <optional>

class HostChoice {
  public:
    enum class Host { Terminal, Window };

    struct Facts {
        bool inputIsTerminal = false;
        bool outputIsTerminal = false;
        // DISPLAY or WAYLAND_DISPLAY is set and not empty.
        bool displayPresent = false;
    };

    // The host asked for on the command line (none: no word there) or the one the facts point to.
    static Host pick(std::optional<Host> requested, const Facts& facts);
    // The facts of this process: its standard input and output, its environment.
    static Facts facts();
};
