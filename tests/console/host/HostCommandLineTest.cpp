/*
 * Checks how a command line is split between the host and the console, and that the usage text
 * matches the word tables behind it. Each table row is one argument list; a single read() yields
 * both halves, the host choice and the console's line, and they are compared together so that a
 * word taken by one half cannot also turn up in the other. The usage test draws its expected lines
 * from Fronts and Flags, so a word added there must also appear in the usage.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "console/host/HostCommandLine.h"

namespace {
using Host = HostChoice::Host;
using Words = std::vector<std::string>;

struct ReadCase {
    // Becomes the test's name suffix, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    Words arguments;
    std::optional<Host> host;
    bool help;
    Words sibling;
    // Stays last because rows are filled by position; a row that leaves it out expects false.
    bool squarePixels = false;
};

class HostCommandLineRead : public ::testing::TestWithParam<ReadCase> {};

// The host's words choose the terminal or the window (the last one given counts) and never reach
// the sibling, nor does --square-pixels; the game's own options are still the console's.
TEST_P(HostCommandLineRead, TakesTheHostWords) {
    const ReadCase& c = GetParam();
    const HostCommandLine::Reading reading = HostCommandLine::read(c.arguments);
    EXPECT_EQ(reading.choice.host, c.host);
    EXPECT_EQ(reading.choice.squarePixels, c.squarePixels);
    EXPECT_EQ(reading.line.help, c.help);
    EXPECT_EQ(reading.line.siblingArguments, c.sibling);
}

// Matching is case-sensitive: in AmongSiblingWords "--Terminal" passes through to the sibling, so
// the earlier "--window" still decides.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostCommandLineRead,
    ::testing::Values(ReadCase{"Nothing", {}, std::nullopt, false, {}},
                      ReadCase{"Terminal", {"--terminal"}, Host::Terminal, false, {}},
                      ReadCase{"Window", {"--window"}, Host::Window, false, {}},
                      ReadCase{
                          "LastHostCounts", {"--window", "--terminal"}, Host::Terminal, false, {}},
                      ReadCase{"AmongSiblingWords",
                               {"alpha", "--window", "beta", "-h", "--Terminal"},
                               Host::Window,
                               true,
                               {"alpha", "beta", "--Terminal"}},
                      ReadCase{"SquarePixels", {"--square-pixels"}, std::nullopt, false, {}, true},
                      ReadCase{"SquarePixelsInTheWindow",
                               {"gamma", "--square-pixels", "--window", "--Square-Pixels"},
                               Host::Window,
                               false,
                               {"gamma", "--Square-Pixels"},
                               true}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// The usage printed for --help offers both hosts and the square pixels in its synopsis and gives
// each its own line.
TEST(HostCommandLineTest, UsageNamesBothHosts) {
    const std::string usage = HostCommandLine::usage();
    EXPECT_TRUE(usage.starts_with(
        "Usage: elephant [--terminal | --window] [--square-pixels] [ARGUMENT...]\n"))
        << usage;
    std::vector<CommandLine::FrontWord> words(HostCommandLine::Fronts.begin(),
                                              HostCommandLine::Fronts.end());
    words.insert(words.end(), HostCommandLine::Flags.begin(), HostCommandLine::Flags.end());
    for (const CommandLine::FrontWord& front : words) {
        // The leading newline ties the match to a line start, so a mention in the synopsis does
        // not count.
        std::string line = "\n  " + std::string(front.word);
        // Help starts at column 16, or one space after a longer word: "--window" pads from 11 to
        // 17 characters, newline included, while "--square-pixels" goes from 18 to 19.
        line.resize(std::max<std::size_t>(16 + 1, line.size() + 1), ' ');
        EXPECT_NE(usage.find(line + std::string(front.help) + "\n"), std::string::npos)
            << front.word;
    }
}
}  // namespace
