#pragma once
// The game's own command-line options (help, version, the host to play on) told apart from the
// arguments it keeps for the sibling program, and the texts that help and version print. Pure:
// it reads the words it is given and leaves printing and exiting to the host.
#include <string>
#include <string_view>
#include <vector>

class CommandLine {
  public:
    // Where the game is to be played; Default leaves the choice to the host.
    enum class Host { Default, Terminal, Window };

    // Reads the arguments after the program's name. "-h" and "--help" ask for the usage,
    // "--version" for the version, "--terminal" and "--window" choose the host (the last one
    // given counts); every other argument is kept for the sibling, in order.
    static CommandLine parse(const std::vector<std::string>& arguments);

    // The usage printed for --help: the options, the keys and the files the game reads.
    static std::string usage();
    // The line printed for --version: the program's name and its version.
    static std::string versionText();

    bool help = false;
    bool version = false;
    Host host = Host::Default;
    std::vector<std::string> siblingArguments;
};
