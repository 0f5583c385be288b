#pragma once
// Which front the program shows itself on, decided once at its start from what the host offers:
// a terminal to draw on and read from, or none, where the program can only say that it needs one
// and end before it touches anything.
#include <string_view>

#include "console/host/TerminalDevice.h"

class FrontChoice {
  public:
    enum class Front { Terminal, None };
    struct Choice {
        Front front = Front::None;
        TerminalDevice terminal;  // for Front::Terminal
    };

    // The terminal when there is one (TerminalDevice::find), else none.
    static Choice choose();

    // The one line for the standard error when there is no front, and the exit status then: a
    // usage error, not one of the game's ends.
    static constexpr std::string_view NoFrontMessage =
        "elephant: needs a terminal to draw on and read from\n";
    static constexpr int NoFrontStatus = 1;
};
