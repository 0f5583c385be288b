#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ElephantVersion.h"
#include "console/CommandLine.h"

namespace {
using Words = std::vector<std::string>;
using Front = std::optional<std::size_t>;

// Two front words of a host, as a host hands them in; the parser knows none of its own.
constexpr std::array<CommandLine::FrontWord, 2> Fronts = {{
    {"--glass", "show the game on glass"},
    {"--paper", "show the game on paper, a long way"},
}};

struct ParseCase {
    const char* name;
    Words arguments;
    bool help;
    bool version;
    Front front;
    Words sibling;
};

class CommandLineParse : public ::testing::TestWithParam<ParseCase> {};

// The game takes its own options and its host's front words wherever they stand and keeps every
// other word for the sibling, in order and unchanged.
TEST_P(CommandLineParse, TakesItsOptionsAndKeepsTheRestInOrder) {
    const ParseCase& c = GetParam();
    const CommandLine line = CommandLine::parse(c.arguments, Fronts);
    EXPECT_EQ(line.help, c.help);
    EXPECT_EQ(line.version, c.version);
    EXPECT_EQ(line.front, c.front);
    EXPECT_EQ(line.siblingArguments, c.sibling);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineParse,
    ::testing::Values(
        ParseCase{"Nothing", {}, false, false, std::nullopt, {}},
        ParseCase{"LongHelp", {"--help"}, true, false, std::nullopt, {}},
        ParseCase{"ShortHelp", {"-h"}, true, false, std::nullopt, {}},
        ParseCase{"Version", {"--version"}, false, true, std::nullopt, {}},
        ParseCase{"HelpAndVersion", {"--version", "-h"}, true, true, std::nullopt, {}},
        ParseCase{"FirstFront", {"--glass"}, false, false, 0, {}},
        ParseCase{"SecondFront", {"--paper"}, false, false, 1, {}},
        ParseCase{"LastFrontCounts", {"--paper", "--glass"}, false, false, 0, {}},
        ParseCase{"SiblingWordsOnly",
                  {"alpha", "two words", ""},
                  false,
                  false,
                  std::nullopt,
                  {"alpha", "two words", ""}},
        ParseCase{"OptionsAmongSiblingWords",
                  {"alpha", "--paper", "beta", "-h", "gamma"},
                  true,
                  false,
                  1,
                  {"alpha", "beta", "gamma"}},
        // Only the exact spellings are the game's: the rest belongs to the sibling.
        ParseCase{"NearMissesGoToTheSibling",
                  {"--HELP", "-help", "--help=yes", "-v", "-V", "--versions", "--", "-", "-hx",
                   "--Glass", "--glass=yes", "-paper"},
                  false,
                  false,
                  std::nullopt,
                  {"--HELP", "-help", "--help=yes", "-v", "-V", "--versions", "--", "-", "-hx",
                   "--Glass", "--glass=yes", "-paper"}},
        ParseCase{"DoubleDashEndsNothing", {"--", "--version"}, false, true, std::nullopt, {"--"}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Without fronts handed in, no word chooses one: a host's words are the sibling's like any other.
TEST(CommandLineTest, NoFrontWordsOfItsOwn) {
    const Words words = {"--terminal", "--window", "--glass"};
    const CommandLine line = CommandLine::parse(words);
    EXPECT_EQ(line.front, std::nullopt);
    EXPECT_EQ(line.siblingArguments, words);
}

// The usage names every option, every key the game answers and every file it reads.
TEST(CommandLineTest, UsageNamesTheOptionsKeysAndFiles) {
    const std::string usage = CommandLine::usage(Fronts);
    EXPECT_TRUE(usage.starts_with("Usage: elephant ")) << usage;
    EXPECT_TRUE(usage.ends_with("\n"));
    for (const char* word :
         {"-h", "--help", "--version", "--glass", "--paper", "arrows", "space", "F1", "F2", "F3",
          "F4", "F10", "Ctrl-C", "elephant.led", "kuvon.exe", "Kuvon.log"}) {
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    }
}

// The fronts show in the synopsis as one choice, and each has its own line among the options with
// its text in the options' column; without fronts the synopsis offers none.
TEST(CommandLineTest, UsageListsTheFrontsHandedIn) {
    const std::string usage = CommandLine::usage(Fronts);
    EXPECT_TRUE(usage.starts_with("Usage: elephant [--glass | --paper] [ARGUMENT...]\n")) << usage;
    const std::string versionLine = "\n  --version     print the version and exit\n";
    const std::size_t options = usage.find(versionLine);
    ASSERT_NE(options, std::string::npos) << usage;
    EXPECT_EQ(usage.substr(options + versionLine.size())
                  .find("  --glass       show the game on glass\n"
                        "  --paper       show the game on paper, a long way\n"),
              0u)
        << usage;
    const std::string bare = CommandLine::usage();
    EXPECT_TRUE(bare.starts_with("Usage: elephant [ARGUMENT...]\n")) << bare;
    EXPECT_EQ(bare.find("--glass"), std::string::npos);
}

// Every line of the usage fits an 80-column terminal and holds printable ASCII only.
TEST(CommandLineTest, UsageFitsEightyColumns) {
    std::size_t start = 0;
    const std::string usage = CommandLine::usage(Fronts);
    while (start < usage.size()) {
        const std::size_t end = usage.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        const std::string line = usage.substr(start, end - start);
        EXPECT_LT(line.size(), 80u) << line;
        for (const char c : line) EXPECT_TRUE(c >= ' ' && c <= '~') << line;
        start = end + 1;
    }
}

// True when the text is three numbers joined by dots, as a version is written.
bool isThreeNumbers(const std::string& text) {
    int numbers = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find('.', at), text.size());
        if (end == at) return false;
        for (std::size_t digit = at; digit < end; ++digit) {
            if (text[digit] < '0' || text[digit] > '9') return false;
        }
        ++numbers;
        at = end + 1;
    }
    return numbers == 3;
}

// The version line is the program's name and the build's version, three numbers.
TEST(CommandLineTest, VersionIsTheNameAndTheBuildsVersion) {
    const std::string text = CommandLine::versionText();
    EXPECT_EQ(text, std::string("elephant ") + std::string(ElephantVersion) + "\n");
    EXPECT_TRUE(isThreeNumbers(std::string(ElephantVersion))) << std::string(ElephantVersion);
    EXPECT_FALSE(isThreeNumbers("1.0"));
    EXPECT_FALSE(isThreeNumbers("1..0"));
    EXPECT_FALSE(isThreeNumbers("1.0.x"));
}
}  // namespace
