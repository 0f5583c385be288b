#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "console/CommandLine.h"
#include "console/host/HostCommandLine.h"
#include "tests/e2e/GameSession.h"

namespace {
// What the terminal receives for a text the program writes: each line end as CR LF.
std::string asTerminalReceivesIt(const std::string& text) {
    std::string bytes;
    for (const char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    return bytes;
}

struct Answer {
    const char* name;
    std::vector<std::string> arguments;
    std::string text;
    int status;
};

class CommandLineAnswer : public ::testing::TestWithParam<Answer> {};

// Help and version print their text and end at once, before the game touches the terminal: no
// control sequence is sent and the terminal's modes are as they were.
TEST_P(CommandLineAnswer, PrintsItsTextAndLeavesTheTerminalAlone) {
    const Answer& answer = GetParam();
    ScratchDir dir;
    dir.write("elephant.led", TextLinesFixture::standard().fileBytes());
    PtySession program(gameOptions(dir, answer.arguments));
    const auto status = program.waitExit();
    ASSERT_TRUE(status.has_value()) << program.dump();
    ASSERT_TRUE(WIFEXITED(*status)) << *status;
    EXPECT_EQ(WEXITSTATUS(*status), answer.status);
    EXPECT_EQ(program.output(), asTerminalReceivesIt(answer.text));
    EXPECT_EQ(program.output().find('\x1b'), std::string::npos);
    EXPECT_EQ(PtySession::modeDifference(program.modesBefore(), program.modes()), "");
    EXPECT_TRUE(program.cursor().visible);
}

INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineAnswer,
    ::testing::Values(
        Answer{"Help", {"--help"}, HostCommandLine::usage(), 0},
        Answer{"ShortHelpAmongArguments", {"alpha", "-h"}, HostCommandLine::usage(), 0},
        Answer{"Version", {"--version"}, CommandLine::versionText(), 0},
        Answer{"HelpOverVersion", {"--version", "--help"}, HostCommandLine::usage(), 0},
        Answer{"HelpOverWindow", {"--window", "--help"}, HostCommandLine::usage(), 0}),
    [](const ::testing::TestParamInfo<Answer>& info) { return std::string(info.param.name); });
}  // namespace
