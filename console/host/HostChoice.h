#pragma once
// Which host the game plays on: the one the command line asks for, else the terminal when the
// standard input and output are one, else the window when a display is there (a desktop
// launcher), else the terminal, which says that it needs one. The rule is pure; the facts it
// weighs are read from the process.
#include "console/CommandLine.h"

class HostChoice {
  public:
    enum class Host { Terminal, Window };

    struct Facts {
        bool inputIsTerminal = false;
        bool outputIsTerminal = false;
        // DISPLAY or WAYLAND_DISPLAY is set and not empty.
        bool displayPresent = false;
    };

    static Host pick(CommandLine::Host requested, const Facts& facts);
    // The facts of this process: its standard input and output, its environment.
    static Facts facts();
};
