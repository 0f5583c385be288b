#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "console/host/HostProcess.h"
#include "tests/support/ScratchDirectory.h"

namespace {
// A sibling that records its process id, its argument vector and two variables, one line each.
constexpr const char* Sibling =
    "#!/bin/sh\n"
    "echo $$ > pid\n"
    "printf '%s\\n' \"$0\" \"$@\" > args\n"
    "printf '%s\\n' \"$ELEPHANT_TERMINATION_KIND\" \"$ELEPHANT_PROBE\" > env\n";

std::vector<std::string> linesOf(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The started program runs in this process, with this program's arguments after its own path and
// the environment with the given entry put in place of the inherited one.
TEST(HostProcessTest, ReplaceWithStartsTheProgramInThisProcess) {
    ScratchDirectory scratch;
    scratch.write("sibling.sh", Sibling, true);
    // The child flushes the standard streams before the start: leave it nothing of ours to repeat.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("ELEPHANT_TERMINATION_KIND", "9", 1);
        ::setenv("ELEPHANT_PROBE", "kept", 1);
        HostProcess host;
        host.replaceWith("./sibling.sh", {"ELEPHANT_TERMINATION_KIND=0"});
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    EXPECT_EQ(linesOf("pid"), std::vector<std::string>{std::to_string(child)});
    std::vector<std::string> expectedArguments = testing::internal::GetArgvs();
    expectedArguments.front() = "./sibling.sh";
    EXPECT_EQ(linesOf("args"), expectedArguments);
    EXPECT_EQ(linesOf("env"), (std::vector<std::string>{"0", "kept"}));
}

// This program's arguments are its command line after its name.
TEST(HostProcessTest, ArgumentsAreTheCommandLineAfterTheName) {
    const std::vector<std::string> argv = testing::internal::GetArgvs();
    EXPECT_EQ(HostProcess().arguments(), std::vector<std::string>(argv.begin() + 1, argv.end()));
}

// A start that cannot happen returns to the caller with the host's reason.
TEST(HostProcessTest, ReplaceWithReturnsWhenTheStartFails) {
    ScratchDirectory scratch;
    scratch.write("plain.exe", "not a program", false);
    HostProcess host;
    host.replaceWith("./missing.exe", {});
    EXPECT_EQ(errno, ENOENT);
    host.replaceWith("./plain.exe", {});
    EXPECT_EQ(errno, EACCES);
}
}  // namespace

namespace {
// The standard output gets the bytes as they stand, line ends included, after what the streams
// held before them.
TEST(HostProcessTest, WritesTheStandardOutputAsItStands) {
    testing::internal::CaptureStdout();
    std::fputs("buffered ", stdout);
    HostProcess().writeStandardOutput("\r\nError in EXE file\r\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "buffered \r\nError in EXE file\r\n");
}
}  // namespace
