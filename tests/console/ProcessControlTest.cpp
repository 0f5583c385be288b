#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/Console.h"
#include "console/FatalError.h"
#include "console/ProcessControl.h"
#include "console/host/null/SilentToneOutput.h"
#include "tests/support/FakeConsole.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/FakeProcessHost.h"
#include "tests/support/FakeTerminal.h"
#include "tests/support/FatalCatcher.h"
#include "tests/support/ScratchDirectory.h"

namespace {
const std::string KindEntry = std::string(ProcessControl::TerminationKindVariable) + "=0";
constexpr const char* LoaderFailure = "\r\nError in EXE file\r\n";

class ProcessControlTest : public ::testing::Test, protected FakeConsole {
  protected:
    // True while nothing of the end sequence has run.
    bool consoleStillRunning() const {
        return terminal.inProgramMode() && terminal.restoreCount() == 0 &&
               process.exits().empty() && process.replacements().empty();
    }
    bool fileNumberOpen(std::int16_t number) {
        FatalCatcher catcher;
        try {
            console.files.readLine(number);
        } catch (const FatalReport& report) {
            return report.code != ErrorCode::BadFileNumber;
        }
        return true;
    }

    ScratchDirectory scratch;
};

struct DeleteCase {
    const char* property;
    const char* name;
    ErrorCode code;
};

// Each bad deletion fails with its code and deletes nothing.
TEST_F(ProcessControlTest, DeleteFileChecks) {
    scratch.write("Kuvon.log", "log\r\n");
    const std::vector<DeleteCase> cases = {
        {"not a short name", "Kuvon.logfile", ErrorCode::BadFileName},
        {"device prefix", "LPT1:Kuvon.log", ErrorCode::BadFileName},
        {"wildcards", "*.log", ErrorCode::BadFileName},
        {"missing file", "Other.log", ErrorCode::FileNotFound},
        {"another drive", "D:Kuvon.log", ErrorCode::FileNotFound},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.property);
        EXPECT_FATAL(console.process.deleteFile(c.name), c.code);
    }
    EXPECT_TRUE(scratch.exists("Kuvon.log"));
    EXPECT_TRUE(consoleStillRunning());
}

// A file this program has open is not deleted, whatever the spelling.
TEST_F(ProcessControlTest, DeleteFileRefusesAnOpenFile) {
    scratch.write("Kuvon.log", "log\r\n");
    console.files.open(1, "kuvon.log", "I");
    EXPECT_FATAL(console.process.deleteFile("KUVON.LOG"), ErrorCode::FileAlreadyOpen);
    EXPECT_TRUE(scratch.exists("Kuvon.log"));
    console.files.close(1);
    console.process.deleteFile("KUVON.LOG");
    EXPECT_FALSE(scratch.exists("Kuvon.log"));
}

// The name finds its file without regard to case, the exact spelling first, and only it goes.
TEST_F(ProcessControlTest, DeleteFileRemovesTheFileTheNameFinds) {
    scratch.write("KUVON.LOG", "");
    scratch.write("kuvon.log", "");
    scratch.write("Other.log", "");
    console.process.deleteFile("kuvon.log");
    EXPECT_FALSE(scratch.exists("kuvon.log"));
    EXPECT_TRUE(scratch.exists("KUVON.LOG"));
    console.process.deleteFile("Kuvon.Log");
    EXPECT_FALSE(scratch.exists("KUVON.LOG"));
    EXPECT_TRUE(scratch.exists("Other.log"));
    EXPECT_TRUE(consoleStillRunning());
}

// Failures before the point of no return are fatal reports, with the console still whole.
TEST_F(ProcessControlTest, RunProgramFailsBeforeThePointOfNoReturn) {
    scratch.write("text.txt", "text\r\n");
    console.files.open(1, "text.txt", "I");
    console.screen.locate(5, 10);
    EXPECT_FATAL(console.process.runProgram("kuv?n.exe"), ErrorCode::BadFileNumber);
    EXPECT_FATAL(console.process.runProgram("D:kuvon.exe"), ErrorCode::BadFileNumber);
    EXPECT_FATAL(console.process.runProgram("kuvon.exe"), ErrorCode::FileNotFound);
    scratch.write("kuvon.com", "", true);
    EXPECT_FATAL(console.process.runProgram("kuvon"), ErrorCode::FileNotFound);
    EXPECT_TRUE(consoleStillRunning());
    EXPECT_TRUE(fileNumberOpen(1));
    EXPECT_EQ(console.screen.cursor().row, 5);
    EXPECT_EQ(console.screen.cursor().column, 10);
}

// The hand-over closes the files, ends the line, shuts down with kind 0 (the sound device closed),
// then starts the program.
TEST_F(ProcessControlTest, RunProgramHandsOverAfterTheEndSequence) {
    scratch.write("kuvon.exe", "", true);
    scratch.write("text.txt", "text\r\n");
    console.files.open(3, "text.txt", "I");
    console.screen.locate(5, 10);
    console.music.play("MB L4 CDEFGAB");
    ASSERT_TRUE(tone.changes().back().state.sounding);
    process.setArguments({"-x", "two words"});
    EXPECT_THROW(console.process.runProgram("KUVON.EXE"), ProcessReplaced);

    ASSERT_EQ(process.replacements().size(), 1u);
    const FakeProcessHost::Replacement& start = process.replacements().front();
    EXPECT_EQ(start.path, "./kuvon.exe");
    EXPECT_EQ(start.arguments, (std::vector<std::string>{"-x", "two words"}));
    EXPECT_EQ(start.environment, std::vector<std::string>{KindEntry});
    EXPECT_FALSE(fileNumberOpen(3));
    EXPECT_EQ(console.screen.cursor().row, 6);
    EXPECT_EQ(console.screen.cursor().column, 1);
    EXPECT_TRUE(console.screen.cursor().visible);
    EXPECT_FALSE(terminal.inProgramMode());
    EXPECT_FALSE(tone.changes().back().state.sounding);
    EXPECT_EQ(tone.closes(), 1u);
    EXPECT_EQ(console.terminationKind(), TerminationKind::Normal);
    EXPECT_TRUE(process.exits().empty());
}

// A name without an extension is looked for with "EXE".
TEST_F(ProcessControlTest, RunProgramAddsTheExeExtension) {
    scratch.write("Kuvon.Exe", "", true);
    EXPECT_THROW(console.process.runProgram("kuvon"), ProcessReplaced);
    ASSERT_EQ(process.replacements().size(), 1u);
    EXPECT_EQ(process.replacements().front().path, "./Kuvon.Exe");
}

struct UnstartableCase {
    const char* property;
    bool executable;
    bool startFails;
    std::size_t startsTried;
};

// A program that cannot start, found only past the point of no return, ends as the loader would.
TEST_F(ProcessControlTest, RunProgramThatCannotStart) {
    const std::vector<UnstartableCase> cases = {
        {"the start itself fails", true, true, 1},
        {"the file may not be executed", false, false, 0},
    };
    for (const UnstartableCase& c : cases) {
        SCOPED_TRACE(c.property);
        FakeTerminal caseTerminal;
        FakeProcessHost caseProcess;
        Console caseConsole{{caseTerminal, tone, monotonic, caseProcess}};
        caseConsole.start();
        scratch.write("kuvon.exe", "not a program", c.executable);
        caseProcess.setStartsFail(c.startFails);

        testing::internal::CaptureStdout();
        int status = -1;
        try {
            caseConsole.process.runProgram("kuvon.exe");
        } catch (const ProcessExited& exited) {
            status = exited.status;
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), LoaderFailure);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(caseProcess.replacements().size(), c.startsTried);
        EXPECT_FALSE(caseTerminal.inProgramMode());
        EXPECT_EQ(caseConsole.terminationKind(), TerminationKind::Normal);
    }
}

// The program end: a line end, the files closed, the console shut down (the sound device closed),
// exit status 0.
TEST_F(ProcessControlTest, EndProgramAfterAClearedScreen) {
    scratch.write("text.txt", "text\r\n");
    console.files.open(1, "text.txt", "I");
    console.screen.clear();
    int status = -1;
    try {
        console.process.endProgram();
    } catch (const ProcessExited& exited) {
        status = exited.status;
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(process.exits(), std::vector<int>{0});
    EXPECT_EQ(console.screen.cursor().row, 2);
    EXPECT_EQ(console.screen.cursor().column, 1);
    EXPECT_TRUE(console.screen.cursor().visible);
    EXPECT_FALSE(terminal.inProgramMode());
    EXPECT_FALSE(fileNumberOpen(1));
    EXPECT_EQ(tone.closes(), 1u);
    EXPECT_TRUE(process.replacements().empty());
}
}  // namespace
