#pragma once
// The game's own command-line options (help, version, and the words its host offers for where it
// is shown) told apart from the arguments it keeps for the sibling program, and the texts that help
// and version print. Pure: it reads the words it is given and leaves printing and exiting to the
// host, which also names its own front words.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CommandLine {
  public:
    // A word of the host's that chooses where the game is shown (a front), with its line of the
    // usage.
    struct FrontWord {
        std::string_view word;
        std::string_view help;
    };

    // Reads the arguments after the program's name. "-h" and "--help" ask for the usage,
    // "--version" for the version, a word of the fronts chooses that front (the last one given
    // counts), a word of the host's flags sets that flag; every other argument is kept for the
    // sibling, in order.
    static CommandLine parse(const std::vector<std::string>& arguments,
                             std::span<const FrontWord> fronts = {},
                             std::span<const FrontWord> flags = {});

    // The usage printed for --help: the options with the fronts' and the flags', the keys and the
    // files the game reads.
    static std::string usage(std::span<const FrontWord> fronts = {},
                             std::span<const FrontWord> flags = {});
    // The line printed for --version: the program's name and its version.
    static std::string versionText();

    bool help = false;
    bool version = false;
    // The place in the fronts of the one asked for; none leaves the choice to the host.
    std::optional<std::size_t> front;
    // For each of the flags handed in, in their order, whether it was given.
    std::vector<bool> flags;
    std::vector<std::string> siblingArguments;
};
