#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <string>
#include <system_error>
#include <vector>

#include "tests/e2e/PtySession.h"

namespace {
PtyOptions shell(const std::string& script) {
    PtyOptions options;
    options.program = "/bin/sh";
    options.arguments = {"-c", script};
    return options;
}

// The audit passes what a renderer may send and flags every control byte that could drive the
// terminal outside an escape sequence.
TEST(OutputAuditTest, FlagsOnlyStrayControlBytes) {
    struct Case {
        std::string bytes;
        bool clean;
    };
    const std::vector<Case> cases = {
        {"plain text", true},
        {"\x1b[2J\x1b[1;1H\x1b[0;37;40m\x1b[?25l\x1b[?7l", true},
        {"\x1b"
         "7\x1b"
         "8\x1b(B",
         true},
        {"\xe2\x95\x94\xce\xb4\xc2\xa0", true},  // box corner, delta, no-break space
        {"line\r\nnext", true},
        {"\x1b]0;title\x07", true},
        {"\x07", false},
        {"a\bb", false},
        {"\t", false},
        {"\x0c", false},
        {"\x7f", false},
        {"\x1b\x1c", false},      // an escape byte from a text, not a sequence
        {"\x1b[1;\x0aH", false},  // a sequence broken by a line feed
        {"\xc2\x9b", false},      // C1 CSI encoded in UTF-8
        {"\xe2\x95", false},      // cut UTF-8 at the end of a sequence...
        {"\xe2\x95"
         "a",
         false},  // ...and broken by an ASCII byte
        {"\xff", false},
    };
    for (const auto& testCase : cases) {
        OutputAudit audit;
        audit.feed(testCase.bytes);
        audit.feed("\x1b[H");  // ends any open UTF-8 sequence
        EXPECT_EQ(audit.faults().empty(), testCase.clean) << testCase.bytes;
    }
}

// A sequence split across reads is audited as one.
TEST(OutputAuditTest, FollowsSequencesAcrossFeeds) {
    OutputAudit audit;
    audit.feed("\x1b[");
    audit.feed("12;3");
    audit.feed("H\xe2");
    audit.feed("\x95\x94");
    EXPECT_TRUE(audit.faults().empty());
}

// The screen, the cursor, the exit status and the modes of a program come back as it left them.
TEST(PtySessionTest, ReadsBackScreenCursorStatusAndModes) {
    PtySession session(
        shell("stty raw -echo; printf '\\033[2J\\033[3;5H\\342\\225\\224\\316\\264A\\033[?25l'; "
              "printf '\\033[10;20H'; read -r line; exit 3"));
    ASSERT_TRUE(session.waitFor([](const PtySession& s) {
        return s.cellAt(3, 6) == 0xEB && !s.cursor().visible && s.cursor().row == 10;
    })) << session.dump();
    EXPECT_EQ(session.cellAt(3, 5), 0xC9);
    EXPECT_EQ(session.cellAt(3, 7), 'A');
    EXPECT_EQ(session.cellAt(1, 1), 0x20);
    EXPECT_EQ(session.cursor().column, 20);
    EXPECT_FALSE(session.modeDifference(session.modesBefore(), session.modes()).empty());
    session.write("x\n");
    const auto status = session.waitExit();
    ASSERT_TRUE(status.has_value());
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 3);
    EXPECT_TRUE(session.audit().faults().empty());
}

// A program that cannot be started is reported as such, with nothing left running.
TEST(PtySessionTest, ProgramThatCannotStartIsReported) {
    PtyOptions options;
    options.program = "/nonexistent/program";
    EXPECT_THROW(PtySession session(options), std::system_error);
}

// The program runs in the foreground of its own session, so a stop signal stops it, a continue
// resumes it, and the environment and working directory are the ones asked for.
TEST(PtySessionTest, ProgramIsAStoppableForegroundJob) {
    PtyOptions options =
        shell("printf \"%s|%s|$(pwd)\" \"$SDL_AUDIODRIVER\" \"$PROBE\"; read -r x");
    options.workingDirectory = "/tmp";
    options.environment = {{"PROBE", "seen"}};
    PtySession session(options);
    ASSERT_TRUE(session.waitFor([](const PtySession& s) {
        return s.rowCodes(1).starts_with("dummy|seen|/tmp");
    })) << session.dump();
    session.write("\x1a");
    ASSERT_TRUE(session.waitStopped());
    session.signal(SIGCONT);
    session.signal(SIGTERM);
    const auto status = session.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);
}
}  // namespace
