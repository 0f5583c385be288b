#pragma once
// The start of the program's answer to its command line, before anything touches the terminal:
// the host's own words for where the game is played (--terminal, --window), help and version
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

    // The line as the game reads it, and the host it asks for (none: the host's own choice).
    struct Reading {
        CommandLine line;
        std::optional<HostChoice::Host> host;
    };
    static Reading read(const std::vector<std::string>& arguments);

    // The usage printed for --help, with the host words.
    static std::string usage() { return CommandLine::usage(Fronts); }

    // --help and -h print the usage, --version the version, each then exits with status 0 (1
    // when the standard output cannot take the text). Otherwise the process keeps only the
    // arguments that are not the game's own, and the host asked for is returned.
    static std::optional<HostChoice::Host> answer(HostProcess& process);
};
