#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ElephantVersion.h"
#include "console/CommandLine.h"

namespace {
using Words = std::vector<std::string>;
using Host = CommandLine::Host;

struct ParseCase {
    const char* name;
    Words arguments;
    bool help;
    bool version;
    Host host;
    Words sibling;
};

class CommandLineParse : public ::testing::TestWithParam<ParseCase> {};

// The game takes its own options wherever they stand and keeps every other word for the sibling,
// in order and unchanged.
TEST_P(CommandLineParse, TakesItsOptionsAndKeepsTheRestInOrder) {
    const ParseCase& c = GetParam();
    const CommandLine line = CommandLine::parse(c.arguments);
    EXPECT_EQ(line.help, c.help);
    EXPECT_EQ(line.version, c.version);
    EXPECT_EQ(line.host, c.host);
    EXPECT_EQ(line.siblingArguments, c.sibling);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineParse,
    ::testing::Values(
        ParseCase{"Nothing", {}, false, false, Host::Default, {}},
        ParseCase{"LongHelp", {"--help"}, true, false, Host::Default, {}},
        ParseCase{"ShortHelp", {"-h"}, true, false, Host::Default, {}},
        ParseCase{"Version", {"--version"}, false, true, Host::Default, {}},
        ParseCase{"HelpAndVersion", {"--version", "-h"}, true, true, Host::Default, {}},
        ParseCase{"Terminal", {"--terminal"}, false, false, Host::Terminal, {}},
        ParseCase{"Window", {"--window"}, false, false, Host::Window, {}},
        ParseCase{"LastHostCounts", {"--window", "--terminal"}, false, false, Host::Terminal, {}},
        ParseCase{"SiblingWordsOnly",
                  {"alpha", "two words", ""},
                  false,
                  false,
                  Host::Default,
                  {"alpha", "two words", ""}},
        ParseCase{"OptionsAmongSiblingWords",
                  {"alpha", "--window", "beta", "-h", "gamma"},
                  true,
                  false,
                  Host::Window,
                  {"alpha", "beta", "gamma"}},
        // Only the exact spellings are the game's: the rest belongs to the sibling.
        ParseCase{"NearMissesGoToTheSibling",
                  {"--HELP", "-help", "--help=yes", "-v", "-V", "--versions", "--", "-", "-hx"},
                  false,
                  false,
                  Host::Default,
                  {"--HELP", "-help", "--help=yes", "-v", "-V", "--versions", "--", "-", "-hx"}},
        ParseCase{
            "DoubleDashEndsNothing", {"--", "--version"}, false, true, Host::Default, {"--"}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// The usage names every option, every key the game answers and every file it reads.
TEST(CommandLineTest, UsageNamesTheOptionsKeysAndFiles) {
    const std::string usage = CommandLine::usage();
    EXPECT_TRUE(usage.starts_with("Usage: elephant ")) << usage;
    EXPECT_TRUE(usage.ends_with("\n"));
    for (const char* word :
         {"-h", "--help", "--version", "--terminal", "--window", "arrows", "space", "F1", "F2",
          "F3", "F4", "F10", "Ctrl-C", "elephant.led", "kuvon.exe", "Kuvon.log"}) {
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    }
}

// Every line of the usage fits an 80-column terminal and holds printable ASCII only.
TEST(CommandLineTest, UsageFitsEightyColumns) {
    std::size_t start = 0;
    const std::string usage = CommandLine::usage();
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
