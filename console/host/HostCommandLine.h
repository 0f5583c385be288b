#pragma once
// The start of the program's answer to its command line, before anything touches the terminal:
// the host's own words for where the game is played (--terminal, --window) and for the window's
// square pixels (--square-pixels), help and version
// printed on the standard output, which end the program, and every other argument left in the
// process services for the sibling program.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "console/CommandLine.h"
#include "console/host/HostChoice.h"

class HostProcess;

class HostCommandLine {
  public:
    // The words that choose the host, in the order of Hosts, with their lines of the usage.
    static constexpr std::array<CommandLine::FrontWord, 2> Fronts = {{
        {"--terminal", "play in this terminal (the default when there is one)"},
        {"--window", "play in a window of its own (the default without a terminal)"},
    }};
    static constexpr std::array<HostChoice::Host, Fronts.size()> Hosts = {
        HostChoice::Host::Terminal, HostChoice::Host::Window};

    // The host's flags, with their lines of the usage.
    static constexpr std::array<CommandLine::FrontWord, 1> Flags = {{
        {"--square-pixels", "the window's picture in square pixels, not the monitor's 4:3"},
    }};

    // What the host was asked for: where to play (none: the host's own choice), and the window's
    // picture in square pixels.
    struct Choice {
        std::optional<HostChoice::Host> host;
        bool squarePixels = false;
    };
    // The line as the game reads it, and what it asks of the host.
    struct Reading {
        CommandLine line;
        Choice choice;
    };
    static Reading read(const std::vector<std::string>& arguments);

    // The usage printed for --help, with the host words.
    static std::string usage() { return CommandLine::usage(Fronts, Flags); }

    // --help and -h print the usage, --version the version, each then exits with status 0 (1
    // when the standard output cannot take the text). Otherwise the process keeps only the
    // arguments that are not the game's own, and what was asked of the host is returned.
    static Choice answer(HostProcess& process);
};
