#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/Console.h"
#include "console/FatalError.h"
#include "console/ProcessControl.h"
#include "console/host/null/NullHost.h"
#include "tests/support/FakeConsole.h"
#include "tests/support/FakeProcessHost.h"
#include "tests/support/FakeSignals.h"
#include "tests/support/FatalCatcher.h"

namespace {
const std::string KindEntry = std::string(ProcessControl::TerminationKindVariable) + "=0";
constexpr const char* LoaderFailure = "\r\nError in EXE file\r\n";
using Operation = MemoryFileSystem::Operation;

class ProcessControlTest : public ::testing::Test, protected FakeConsole {
  protected:
    // True while nothing of the end sequence has run.
    bool consoleStillRunning() const {
        return presentation.taken() && signals.installed() && process.exits().empty() &&
               process.replacements().empty();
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
};

struct DeleteCase {
    const char* property;
    const char* name;
    ErrorCode code;
};

// Each bad deletion fails with its code and deletes nothing.
TEST_F(ProcessControlTest, DeleteFileChecks) {
    files.write("Kuvon.log", "log\r\n");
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
    EXPECT_TRUE(files.exists("Kuvon.log"));
    EXPECT_TRUE(consoleStillRunning());
}

// A file this program has open is not deleted, whatever the spelling.
TEST_F(ProcessControlTest, DeleteFileRefusesAnOpenFile) {
    files.write("Kuvon.log", "log\r\n");
    console.files.open(1, "kuvon.log", "I");
    EXPECT_FATAL(console.process.deleteFile("KUVON.LOG"), ErrorCode::FileAlreadyOpen);
    EXPECT_TRUE(files.exists("Kuvon.log"));
    console.files.close(1);
    console.process.deleteFile("KUVON.LOG");
    EXPECT_FALSE(files.exists("Kuvon.log"));
}

// The name finds its file without regard to case, the exact spelling first, and only it goes.
TEST_F(ProcessControlTest, DeleteFileRemovesTheFileTheNameFinds) {
    files.write("KUVON.LOG", "");
    files.write("kuvon.log", "");
    files.write("Other.log", "");
    console.process.deleteFile("kuvon.log");
    EXPECT_FALSE(files.exists("kuvon.log"));
    EXPECT_TRUE(files.exists("KUVON.LOG"));
    console.process.deleteFile("Kuvon.Log");
    EXPECT_FALSE(files.exists("KUVON.LOG"));
    EXPECT_TRUE(files.exists("Other.log"));
    EXPECT_TRUE(consoleStillRunning());
}

// Failures before the point of no return are fatal reports, with the console still whole.
TEST_F(ProcessControlTest, RunProgramFailsBeforeThePointOfNoReturn) {
    files.write("text.txt", "text\r\n");
    console.files.open(1, "text.txt", "I");
    console.screen.locate(5, 10);
    EXPECT_FATAL(console.process.runProgram("kuv?n.exe"), ErrorCode::BadFileNumber);
    EXPECT_FATAL(console.process.runProgram("D:kuvon.exe"), ErrorCode::BadFileNumber);
    EXPECT_FATAL(console.process.runProgram("kuvon.exe"), ErrorCode::FileNotFound);
    files.write("kuvon.com", "", true);
    EXPECT_FATAL(console.process.runProgram("kuvon"), ErrorCode::FileNotFound);
    EXPECT_TRUE(consoleStillRunning());
    EXPECT_TRUE(fileNumberOpen(1));
    EXPECT_EQ(console.screen.cursor().row, 5);
    EXPECT_EQ(console.screen.cursor().column, 10);
}

// The hand-over closes the files, ends the line, shuts down with kind 0 (the sound device closed),
// then starts the program.
TEST_F(ProcessControlTest, RunProgramHandsOverAfterTheEndSequence) {
    files.write("kuvon.exe", "", true);
    files.write("text.txt", "text\r\n");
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
    EXPECT_FALSE(presentation.taken());
    EXPECT_FALSE(signals.installed());
    EXPECT_FALSE(tone.changes().back().state.sounding);
    EXPECT_EQ(tone.closes(), 1u);
    EXPECT_EQ(console.terminationKind(), TerminationKind::Normal);
    EXPECT_TRUE(process.exits().empty());
}

// A name without an extension is looked for with "EXE".
TEST_F(ProcessControlTest, RunProgramAddsTheExeExtension) {
    files.write("Kuvon.Exe", "", true);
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

// Handed its pieces and an end, the process control needs no console: the hand-over ends the line,
// then runs the end with kind 0 and the program as successor; the program end runs it with none.
TEST(ProcessControlAloneTest, RunsTheEndItIsHanded) {
    struct Ended {
        TerminationKind kind;
        std::optional<ProcessControl::Successor> successor;
        int row;
    };
    MemoryFileSystem disk;
    disk.write("Kuvon.exe", "", true);
    TextFile files(disk, Termination{});
    TextScreen screen;
    std::vector<Ended> ends;
    ProcessControl process(disk, files, screen,
                           [&](TerminationKind kind, const ProcessControl::Successor* successor) {
                               ends.push_back({kind, std::nullopt, screen.cursor().row});
                               if (successor != nullptr) ends.back().successor = *successor;
                               throw ProcessExited{0};
                           });
    screen.locate(5, 10);
    EXPECT_THROW(process.runProgram("kuvon"), ProcessExited);
    screen.locate(8, 3);
    EXPECT_THROW(process.endProgram(), ProcessExited);

    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].kind, TerminationKind::Normal);
    ASSERT_TRUE(ends[0].successor.has_value());
    EXPECT_EQ(ends[0].successor->path, "./Kuvon.exe");
    EXPECT_EQ(ends[0].successor->environment, std::vector<std::string>{KindEntry});
    EXPECT_EQ(ends[0].successor->failure, LoaderFailure);
    EXPECT_EQ(ends[0].row, 6);
    EXPECT_EQ(ends[1].kind, TerminationKind::Normal);
    EXPECT_FALSE(ends[1].successor.has_value());
    EXPECT_EQ(ends[1].row, 9);
}

// A program that cannot start, found only past the point of no return, ends as the loader would.
TEST_F(ProcessControlTest, RunProgramThatCannotStart) {
    const std::vector<UnstartableCase> cases = {
        {"the start itself fails", true, true, 1},
        {"the file may not be executed", false, false, 0},
    };
    for (const UnstartableCase& c : cases) {
        SCOPED_TRACE(c.property);
        FakeProcessHost caseProcess;
        FakeSignals caseSignals;
        NullHost caseHost{caseProcess, caseSignals};
        Console& caseConsole = caseHost.console;
        caseConsole.start();
        caseHost.files.write("kuvon.exe", "not a program", c.executable);
        caseProcess.setStartsFail(c.startFails);

        int status = -1;
        try {
            caseConsole.process.runProgram("kuvon.exe");
        } catch (const ProcessExited& exited) {
            status = exited.status;
        }
        EXPECT_EQ(caseProcess.standardOutput(), LoaderFailure);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(caseProcess.replacements().size(), c.startsTried);
        EXPECT_FALSE(caseHost.presentation.taken());
        EXPECT_EQ(caseConsole.terminationKind(), TerminationKind::Normal);
    }
}

// The program end: a line end, the files closed, the console shut down (the sound device closed),
// exit status 0.
TEST_F(ProcessControlTest, EndProgramAfterAClearedScreen) {
    files.write("text.txt", "text\r\n");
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
    EXPECT_FALSE(presentation.taken());
    EXPECT_FALSE(fileNumberOpen(1));
    EXPECT_EQ(tone.closes(), 1u);
    EXPECT_TRUE(process.replacements().empty());
}
struct MediumCase {
    const char* property;
    FileFault fault;
    bool reported;
    ErrorCode code;
};

const std::vector<MediumCase>& mediumCases() {
    static const std::vector<MediumCase> cases = {
        {"read-only medium", FileFault::WriteProtected, true, ErrorCode::DiskWriteProtect},
        {"device not ready", FileFault::NotReady, true, ErrorCode::DiskNotReady},
        {"failing medium", FileFault::MediaFailure, true, ErrorCode::DiskMediaError},
        {"a refusal on a writable medium", FileFault::Other, false, ErrorCode::DiskMediaError},
        {"gone meanwhile", FileFault::Absent, false, ErrorCode::DiskMediaError},
    };
    return cases;
}

// A deletion the medium fails is its disk error; a deletion refused for any other reason leaves
// the file and returns as after a success.
TEST_F(ProcessControlTest, DeleteFileReportsOnlyFaultsOfTheMedium) {
    files.write("Kuvon.log", "log\r\n");
    for (const MediumCase& c : mediumCases()) {
        SCOPED_TRACE(c.property);
        files.setFault(Operation::Remove, c.fault);
        if (c.reported) {
            EXPECT_FATAL(console.process.deleteFile("Kuvon.log"), c.code);
        } else {
            FatalCatcher catcher;
            EXPECT_NO_THROW(console.process.deleteFile("Kuvon.log"));
        }
        EXPECT_TRUE(files.exists("Kuvon.log"));
    }
    EXPECT_TRUE(consoleStillRunning());
}

// A program the medium fails to check is a disk error before the point of no return; one that may
// not be executed for any other reason ends past it, as the loader would.
TEST_F(ProcessControlTest, RunProgramReportsOnlyFaultsOfTheMedium) {
    for (const MediumCase& c : mediumCases()) {
        SCOPED_TRACE(c.property);
        FakeProcessHost caseProcess;
        FakeSignals caseSignals;
        NullHost caseHost{caseProcess, caseSignals};
        Console& caseConsole = caseHost.console;
        caseConsole.start();
        caseHost.files.write("kuvon.exe", "", true);
        caseHost.files.setFault(Operation::CheckExecutable, c.fault);
        if (c.reported) {
            EXPECT_FATAL(caseConsole.process.runProgram("kuvon.exe"), c.code);
            EXPECT_TRUE(caseHost.presentation.taken());
            EXPECT_TRUE(caseProcess.exits().empty());
        } else {
            EXPECT_THROW(caseConsole.process.runProgram("kuvon.exe"), ProcessExited);
            EXPECT_EQ(caseProcess.standardOutput(), LoaderFailure);
            EXPECT_FALSE(caseHost.presentation.taken());
        }
        EXPECT_TRUE(caseProcess.replacements().empty());
    }
}
}  // namespace
