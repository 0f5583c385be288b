/*
 * Sorts the words after the program's name into requests, a front, flags and leftover arguments,
 * and builds the help and version texts. The front and flags that parse reports are places in the
 * lists it was given, so the caller must read them against those same lists in the same order.
 * Handing the same lists to usage keeps the help in step with what parse accepts.
 */
#include "console/CommandLine.h"

#include <algorithm>

#include "ElephantVersion.h"

namespace {
constexpr std::string_view HelpOption = "--help";
constexpr std::string_view ShortHelpOption = "-h";
constexpr std::string_view VersionOption = "--version";
constexpr std::string_view ProgramName = "elephant";

constexpr std::string_view UsageStart = "Usage: elephant ";
constexpr std::string_view UsageArguments = "[ARGUMENT...]\n";
// The rows are padded by hand to OptionTextColumn: two spaces, the ten characters of "-h, --help"
// and four spaces make 16. A change of the column needs these rows changed too.
constexpr std::string_view UsageOptions =
    "       elephant -h | --help | --version\n"
    "\n"
    "Steer the herder with the arrow keys and push the four elephants into the pen.\n"
    "\n"
    "Options:\n"
    "  -h, --help    print this help and exit\n"
    "  --version     print the version and exit\n";
// Each option's text starts in this column of its line.
constexpr std::size_t OptionTextColumn = 16;
constexpr std::string_view OptionIndent = "  ";
constexpr std::string_view UsageRest =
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
    "Gamepads, in the window and the page: the d-pad and the left stick are the\n"
    "arrows, A space, Start F4, Back (Select) F1, B Ctrl-C; F10 is the keyboard's.\n"
    "\n"
    "Files, in the working directory:\n"
    "  elephant.led  the title, status and result texts, read at the start\n"
    "  kuvon.exe     the program that F2 and F3 hand over to\n"
    "  Kuvon.log     the file that F2 deletes first\n";

// The place of the argument among the words (fronts or flags), if it is one of them.
std::optional<std::size_t> frontOf(const std::string& argument,
                                   std::span<const CommandLine::FrontWord> fronts) {
    // Only a whole, exact match counts, and a word listed twice gives its first place.
    for (std::size_t at = 0; at < fronts.size(); ++at) {
        if (argument == fronts[at].word) return at;
    }
    return std::nullopt;
}
}  // namespace

// The tests run in a fixed order, so a host word equal to a built-in option is never reached, and
// one in both lists counts as a front. With fronts a and b, the arguments "b x a" give front 0 and
// leave x for the sibling.
CommandLine CommandLine::parse(const std::vector<std::string>& arguments,
                               std::span<const FrontWord> fronts,
                               std::span<const FrontWord> flags) {
    CommandLine line;
    // Sized before the loop, so that every place found in flags is a valid index.
    line.flags.assign(flags.size(), false);
    for (const std::string& argument : arguments) {
        if (argument == HelpOption || argument == ShortHelpOption) {
            line.help = true;
        } else if (argument == VersionOption) {
            line.version = true;
        } else if (const std::optional<std::size_t> front = frontOf(argument, fronts)) {
            // The condition asks whether a place was found, not whether it is nonzero, so place 0
            // counts.
            line.front = front;
        } else if (const std::optional<std::size_t> flag = frontOf(argument, flags)) {
            line.flags[*flag] = true;
        } else {
            line.siblingArguments.push_back(argument);
        }
    }
    return line;
}

std::string CommandLine::usage(std::span<const FrontWord> fronts,
                               std::span<const FrontWord> flags) {
    std::string text(UsageStart);
    // Fronts exclude one another and share a bracket; flags combine and get one each: "[a | b] [c]
    // ".
    if (!fronts.empty()) {
        text += '[';
        for (std::size_t at = 0; at < fronts.size(); ++at) {
            if (at != 0) text += " | ";
            text += fronts[at].word;
        }
        text += "] ";
    }
    for (const FrontWord& flag : flags) {
        text += '[';
        text += flag.word;
        text += "] ";
    }
    text += UsageArguments;
    text += UsageOptions;
    std::vector<FrontWord> words(fronts.begin(), fronts.end());
    words.insert(words.end(), flags.begin(), flags.end());
    for (const FrontWord& front : words) {
        std::string line(OptionIndent);
        line += front.word;
        // An eight-letter word makes 10 characters and is padded to 16; one of 14 letters already
        // fills 16, so the line grows to 17 and a space still parts word and help.
        line.resize(std::max(OptionTextColumn, line.size() + 1), ' ');
        text += line;
        text += front.help;
        text += '\n';
    }
    text += UsageRest;
    return text;
}

std::string CommandLine::versionText() {
    return std::string(ProgramName) + " " + std::string(ElephantVersion) + "\n";
}
