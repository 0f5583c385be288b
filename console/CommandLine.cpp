/*
 * Sorts each argument by comparing the whole word with the known options, and builds the help and
 * version texts as strings. Parsing has no error result: a misspelt option such as "--windw"
 * simply joins the sibling's arguments.
 */
#include "console/CommandLine.h"

#include "ElephantVersion.h"

namespace {
constexpr std::string_view HelpOption = "--help";
constexpr std::string_view ShortHelpOption = "-h";
constexpr std::string_view VersionOption = "--version";
constexpr std::string_view TerminalOption = "--terminal";
constexpr std::string_view WindowOption = "--window";
constexpr std::string_view ProgramName = "elephant";

// Spells the options out again, so a change to the constants above has to be made here too.
constexpr std::string_view UsageText =
    "Usage: elephant [--terminal | --window] [ARGUMENT...]\n"
    "       elephant -h | --help | --version\n"
    "\n"
    "Steer the herder with the arrow keys and push the four elephants into the pen.\n"
    "\n"
    "Options:\n"
    "  -h, --help    print this help and exit\n"
    "  --version     print the version and exit\n"
    "  --terminal    play in this terminal (the default when there is one)\n"
    "  --window      play in a window of its own (the default without a terminal)\n"
    "Every other ARGUMENT is passed on to kuvon.exe on F2 and F3.\n"
    "\n"
    "Keys:\n"
    "  arrows        step the herder one cell\n"
    "  space         start the round from the title screen\n"
    "  F1            back to the title screen, then a new round\n"
    "  F2            delete Kuvon.log, then hand over to kuvon.exe\n"
    "  F3            hand over to kuvon.exe\n"
    "  F4            a new round at once\n"
    "  F10           clear the screen and end the game\n"
    "  Ctrl-C        silence the music (Ctrl-Break too, in the window)\n"
    "  F11           full screen on and off, in the window (Alt+Enter too)\n"
    "\n"
    "Files, in the working directory:\n"
    "  elephant.led  the title, status and result texts, read at the start\n"
    "  kuvon.exe     the program that F2 and F3 hand over to\n"
    "  Kuvon.log     the file that F2 deletes first\n";
}  // namespace

// The words "--terminal a --window -h" give the window host, help set and "a" for the sibling.
// Help and version can both be set; which one wins is left to the caller.
CommandLine CommandLine::parse(const std::vector<std::string>& arguments) {
    CommandLine line;
    // Options are recognised at every position, even behind the sibling's arguments, and "--" does
    // not end them. The sibling therefore cannot be handed a word such as "--help".
    for (const std::string& argument : arguments) {
        if (argument == HelpOption || argument == ShortHelpOption) {
            line.help = true;
        } else if (argument == VersionOption) {
            line.version = true;
        } else if (argument == TerminalOption) {
            line.host = Host::Terminal;
        } else if (argument == WindowOption) {
            line.host = Host::Window;
        } else {
            line.siblingArguments.push_back(argument);
        }
    }
    return line;
}

std::string CommandLine::usage() { return std::string(UsageText); }

// The line break is part of the text, as in the usage, so the caller adds none.
std::string CommandLine::versionText() {
    return std::string(ProgramName) + " " + std::string(ElephantVersion) + "\n";
}
