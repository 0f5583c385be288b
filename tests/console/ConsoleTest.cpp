#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/Console.h"
#include "console/FatalError.h"
#include "console/NoteQueue.h"
#include "console/host/null/NullHost.h"
#include "tests/support/FakeConsole.h"
#include "tests/support/FakeProcessHost.h"
#include "tests/support/FakeSignals.h"

namespace {
// A console started on the null host, with one file open and a tune sounding, so that every end
// shows whether it closed the files and stopped the sound.
class ConsoleTest : public ::testing::Test, protected FakeConsole {
  protected:
    ConsoleTest() {
        files.write("text.txt", "one\r\ntwo\r\n");
        console.files.open(1, "text.txt", "I");
        console.music.play("MB L4 CDEFGAB");
    }

    // The console as an end leaves it: files closed, display given back, signals put back, the
    // kind left behind, exit status 0 once.
    void expectEnded(TerminationKind kind) {
        EXPECT_FALSE(console.files.isOpen("text.txt"));
        EXPECT_FALSE(presentation.taken());
        EXPECT_FALSE(signals.installed());
        EXPECT_EQ(signals.putBacks(), 1);
        EXPECT_TRUE(presentation.cursor().visible);
        EXPECT_EQ(console.terminationKind(), kind);
        EXPECT_EQ(process.exits(), std::vector<int>{0});
        EXPECT_FALSE(console.music.status().sounding);
        EXPECT_FALSE(tone.changes().back().state.sounding);
    }
};

// Starting hooks the signals in, takes the display over and presents a blank screen with the
// cursor hidden once asked; shutting down gives both back, and a second shutDown does nothing.
TEST_F(ConsoleTest, StartTakesAndShutDownGivesBack) {
    EXPECT_TRUE(signals.installed());
    EXPECT_EQ(presentation.takeOvers(), 1);
    EXPECT_TRUE(presentation.taken());
    console.screen.print("text", false);
    console.start();
    presentation.present(console.screen.grid(), console.screen.cursor());
    EXPECT_EQ(presentation.row(1), "");
    EXPECT_FALSE(presentation.cursor().visible);
    console.shutDown(TerminationKind::Normal);
    console.shutDown(TerminationKind::Reported);
    EXPECT_FALSE(presentation.taken());
    EXPECT_FALSE(signals.installed());
    EXPECT_EQ(signals.putBacks(), 1);
    EXPECT_EQ(console.terminationKind(), TerminationKind::Normal);
    EXPECT_TRUE(presentation.cursor().visible);
}

// Console::end closes the files, shuts down with its kind and exits with status 0; with a successor
// it starts it in between, and reports the loader's failure when the start does not happen.
TEST_F(ConsoleTest, EndClosesShutsDownAndExits) {
    EXPECT_THROW(console.end(TerminationKind::Reported), ProcessExited);
    expectEnded(TerminationKind::Reported);
    EXPECT_TRUE(process.standardOutput().empty());
}

TEST_F(ConsoleTest, EndStartsTheSuccessor) {
    const Console::Successor successor{"./next", {"KIND=0"}, "failed"};
    EXPECT_THROW(console.end(TerminationKind::Normal, &successor), ProcessReplaced);
    ASSERT_EQ(process.replacements().size(), 1u);
    EXPECT_EQ(process.replacements().front().path, "./next");
    EXPECT_EQ(process.replacements().front().environment, std::vector<std::string>{"KIND=0"});
    EXPECT_FALSE(console.files.isOpen("text.txt"));
    EXPECT_FALSE(presentation.taken());
    EXPECT_TRUE(process.exits().empty());
}

TEST_F(ConsoleTest, EndReportsASuccessorThatCannotStart) {
    const Console::Successor unstartable{"", {}, "failed"};
    EXPECT_THROW(console.end(TerminationKind::Normal, &unstartable), ProcessExited);
    EXPECT_TRUE(process.replacements().empty());
    EXPECT_EQ(process.standardOutput(), "failed");
    expectEnded(TerminationKind::Normal);
}

// A break through the signals port silences the music at once and leaves the mark, which the next
// key poll reads as code 3; the program goes on.
TEST_F(ConsoleTest, BreakSilencesAndIsReadAsAKey) {
    ASSERT_TRUE(console.music.status().sounding);
    signals.deliverBreak();
    EXPECT_FALSE(console.music.status().sounding);
    EXPECT_EQ(console.keyboard.poll(), KeyString(1, '\x03'));
    EXPECT_TRUE(process.exits().empty());
}

// A termination request ends the program through the one end, kind 0, from every wait the
// console makes: the key poll (whether it came before the poll or during the source's wait), the
// wait for room in the note queue, and the wait for the end of a note.
struct WaitCase {
    const char* wait;
    std::function<void(FakeConsole&)> run;
};

class TerminationTest : public ConsoleTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(TerminationTest, EndsTheProgramFromTheWait) {
    EXPECT_THROW(GetParam().run(*this), ProcessExited);
    expectEnded(TerminationKind::Normal);
    EXPECT_FALSE(presentation.row(1).empty());  // nothing of the end cleared the screen
}

INSTANTIATE_TEST_SUITE_P(
    Waits, TerminationTest,
    ::testing::Values(WaitCase{"PendingAtThePoll",
                               [](FakeConsole& c) {
                                   c.console.screen.print("shown", false);
                                   c.signals.requestTermination();
                                   c.keys.type({'k', 0x25});
                                   c.console.keyboard.poll();
                               }},
                      WaitCase{"DuringTheSourcesWait",
                               [](FakeConsole& c) {
                                   c.console.screen.print("shown", false);
                                   c.keys.onIdle([&c] { c.signals.requestTermination(); });
                                   c.console.keyboard.poll();
                               }},
                      WaitCase{"RoomInTheNoteQueue",
                               [](FakeConsole& c) {
                                   c.console.screen.print("shown", false);
                                   c.console.music.play("MB");
                                   for (unsigned i = 0; i <= NoteQueue::BackgroundCapacity; ++i) {
                                       c.console.music.queueTone(440, 1000);
                                   }
                                   c.tone.setWaitHook([&c] { c.signals.requestTermination(); });
                                   c.console.music.queueTone(440, 1000);
                               }},
                      WaitCase{"TheEndOfANote",
                               [](FakeConsole& c) {
                                   c.console.screen.print("shown", false);
                                   c.tone.setWaitHook([&c] { c.signals.requestTermination(); });
                                   c.console.music.play("MF L4 CD");
                               }}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.wait); });

// A console that goes puts back the fatal ending it found when its start replaced it.
void ignoreReport(void* /*context*/, const FatalReport& /*report*/) {}

FatalError::Ending currentEnding() {
    const FatalError::Ending ending = FatalError::setEnding({});
    FatalError::setEnding(ending);
    return ending;
}

struct MissingCase {
    const char* property;
    std::function<void(Console&)> end;
    std::string soundReason;
    std::string lines;
};

// The end says on the standard error what was missing, once the display is given back: the file
// a look-up did not find, named with the folder and its use, and the sound's reason, one line
// each; an end with nothing missing, or a report of another fault, says nothing there.
TEST(ConsoleMissingTest, EndSaysWhatWasMissing) {
    const MissingCase cases[] = {
        {"the texts", [](Console& c) { c.files.open(1, "elephant.led", "I"); }, "",
         "elephant: no elephant.led in this folder (/home/p) to read, see elephant(6)\n"},
        {"the sibling", [](Console& c) { c.process.runProgram("kuvon.exe"); }, "",
         "elephant: no kuvon.exe in this folder (/home/p) to hand over to, see elephant(6)\n"},
        {"the log", [](Console& c) { c.process.deleteFile("Kuvon.log"); }, "",
         "elephant: no Kuvon.log in this folder (/home/p) to delete, see elephant(6)\n"},
        {"the sound at F10", [](Console& c) { c.process.endProgram(); }, "no audio device",
         "elephant: no sound: no audio device\n"},
        {"a file and the sound", [](Console& c) { c.process.runProgram("kuvon.exe"); },
         "no audio device",
         "elephant: no kuvon.exe in this folder (/home/p) to hand over to, see elephant(6)\n"
         "elephant: no sound: no audio device\n"},
        {"nothing missing at F10", [](Console& c) { c.process.endProgram(); }, "", ""},
        {"another fault", [](Console& c) { c.files.open(1, "bad name.txt", "I"); }, "", ""},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.property);
        FakeConsole fresh;
        fresh.files.setFolderName("/home/p");
        fresh.tone.setSilenceReason(c.soundReason);
        EXPECT_THROW(c.end(fresh.console), ProcessExited);
        EXPECT_EQ(fresh.process.standardError(), c.lines);
        EXPECT_FALSE(fresh.presentation.taken());
    }
}

// The report on the screen stays as it was: the line only adds to it, off the screen.
TEST(ConsoleMissingTest, ReportStaysAsItIs) {
    FakeConsole game;
    game.files.setFolderName("/home/p");
    EXPECT_THROW(game.console.process.runProgram("kuvon.exe"), ProcessExited);
    const std::string report = game.presentation.row(2);
    EXPECT_EQ(report.rfind("File not found at address ", 0), 0u) << report;
    EXPECT_EQ(report.size(), std::string("File not found at address 0000:0000").size());
    for (int row = 3; row <= ScreenGrid::Rows; ++row) {
        EXPECT_EQ(game.presentation.row(row), "") << row;
    }
}

TEST(ConsoleLifetimeTest, PutsBackTheFatalEndingItFound) {
    const FatalError::Ending previous = FatalError::setEnding({&ignoreReport, nullptr});
    {
        FakeConsole fake;
        EXPECT_EQ(currentEnding().context, &fake.console);
        EXPECT_NE(currentEnding().run, &ignoreReport);
    }
    EXPECT_EQ(currentEnding().run, &ignoreReport);
    EXPECT_EQ(currentEnding().context, nullptr);
    FatalError::setEnding(previous);
}

// A termination request ends a console from its waits only while it is started: the poll of one
// not yet started, or already ended, goes on without a key.
TEST(ConsoleLifetimeTest, TerminationEndsOnlyAStartedConsole) {
    FakeProcessHost process;
    FakeSignals signals;
    NullHost host{process, signals};
    signals.requestTermination();
    EXPECT_EQ(host.console.keyboard.poll(), "");
    EXPECT_TRUE(process.exits().empty());
    host.console.start();
    EXPECT_THROW(host.console.keyboard.poll(), ProcessExited);
    EXPECT_EQ(host.console.keyboard.poll(), "");
    EXPECT_EQ(process.exits(), std::vector<int>{0});
}

// Each console's waits look at its own signals and end it alone, whichever console started last.
TEST(ConsoleLifetimeTest, EachConsoleEndsOnItsOwnRequest) {
    FakeConsole first;
    FakeConsole second;
    first.signals.requestTermination();
    EXPECT_EQ(second.console.keyboard.poll(), "");
    EXPECT_THROW(first.console.keyboard.poll(), ProcessExited);
    EXPECT_EQ(first.process.exits(), std::vector<int>{0});
    EXPECT_TRUE(second.process.exits().empty());
    EXPECT_TRUE(second.presentation.taken());
}
}  // namespace
