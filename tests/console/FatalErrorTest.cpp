#include <gtest/gtest.h>

#include <string>

#include "console/ErrorMessageTable.h"
#include "console/FatalError.h"
#include "console/ServiceCall.h"
#include "tests/support/FakeConsole.h"
#include "tests/support/FatalCatcher.h"

namespace {
struct MessageCase {
    int code;
    const char* message;
};

// Every code of the table has its own message, and every other code is "Unprintable error".
TEST(ErrorMessageTableTest, EveryCodeHasItsMessage) {
    const MessageCase cases[] = {
        {2, "Syntax error"},
        {3, "RETURN without GOSUB"},
        {4, "Out of DATA"},
        {5, "Illegal function call"},
        {6, "Overflow"},
        {7, "Out of memory"},
        {9, "Subscript out of range"},
        {11, "Division by zero"},
        {13, "Type mismatch"},
        {14, "Out of string space"},
        {16, "String formula too complex"},
        {19, "No RESUME"},
        {20, "RESUME without error"},
        {24, "Device Timeout"},
        {25, "Device Fault"},
        {27, "Out of Paper"},
        {50, "FIELD overflow"},
        {51, "Internal error"},
        {52, "Bad file number"},
        {53, "File not found"},
        {54, "Bad file mode"},
        {55, "File already open"},
        {57, "Device I/O Error"},
        {58, "File already exists"},
        {61, "Disk full"},
        {62, "Input past end"},
        {63, "Bad record number"},
        {64, "Bad file name"},
        {67, "Too many files"},
        {68, "Device Unavailable"},
        {69, "Communication buffer overflow"},
        {70, "Disk Write Protect"},
        {71, "Disk not Ready"},
        {72, "Disk Media Error"},
        {255, "Unprintable error"},
        {0, "Unprintable error"},
        {1, "Unprintable error"},
        {8, "Unprintable error"},
        {56, "Unprintable error"},
        {73, "Unprintable error"},
        {254, "Unprintable error"},
    };
    for (const MessageCase& c : cases) {
        EXPECT_EQ(ErrorMessageTable::messageFor(static_cast<std::uint8_t>(c.code)), c.message)
            << "code " << c.code;
    }
}

// The report is a line end, the message, " at address ", the position as two groups of four
// upper-case hex digits, a line end and one more; the break report has no position.
TEST(FatalReportTest, ReportText) {
    EXPECT_EQ((FatalReport{ErrorCode::FileNotFound, 0x0012ABCD, false}.text()),
              "\rFile not found at address 0012:ABCD\r\r");
    EXPECT_EQ((FatalReport{ErrorCode::IllegalFunctionCall, 0, false}.text()),
              "\rIllegal function call at address 0000:0000\r\r");
    EXPECT_EQ((FatalReport{ErrorCode::InputPastEnd, 0xFFFFFFFF, false}.text()),
              "\rInput past end at address FFFF:FFFF\r\r");
    EXPECT_EQ((FatalReport{ErrorCode::FileNotFound, 0x1234, true}.text()), "\r*Break*\r");
}

// A report names the outermost service call under way: services that call each other keep the
// game's call, and nothing is named once the call is over.
TEST(ServiceCallTest, OutermostCallIsReported) {
    static const char first = 0;
    static const char second = 0;
    EXPECT_EQ(ServiceCall::position(), 0u);
    {
        ServiceCall outer(&first);
        {
            ServiceCall inner(&second);
            EXPECT_EQ(ServiceCall::position(), ServiceCall::offsetOf(&first));
        }
        EXPECT_EQ(ServiceCall::position(), ServiceCall::offsetOf(&first));
        FatalCatcher catcher;
        try {
            FatalError::raise(ErrorCode::BadFileMode);
        } catch (const FatalReport& report) {
            EXPECT_EQ(report.position, ServiceCall::offsetOf(&first));
            EXPECT_EQ(report.code, ErrorCode::BadFileMode);
        }
    }
    EXPECT_EQ(ServiceCall::position(), 0u);
}

// Positions count from where the host says the program's code starts.
TEST(ServiceCallTest, PositionsCountFromTheCodeStart) {
    static const char code[0x40] = {};
    const auto start = reinterpret_cast<std::uintptr_t>(&code[0]);
    ServiceCall::setCodeStart(start);
    EXPECT_EQ(ServiceCall::offsetOf(&code[0x24]), 0x24u);
    {
        ServiceCall call(&code[0x31]);
        EXPECT_EQ(ServiceCall::position(), 0x31u);
    }
    ServiceCall::setCodeStart(0);
    EXPECT_EQ(ServiceCall::offsetOf(&code[0x24]), static_cast<std::uint32_t>(start + 0x24));
}

// On a started console a fatal error writes its report on the screen, closes the files, gives the
// display back with the report presented and the cursor shown, leaves kind 3 and ends with status
// 0; the report keeps the screen's other content.
class ConsoleFatalTest : public ::testing::Test, protected FakeConsole {
  protected:
    std::string row(int r) const {
        std::string text;
        for (int c = 1; c <= ScreenGrid::Columns; ++c) {
            text += static_cast<char>(console.screen.grid().at(r, c).code);
        }
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
};

TEST_F(ConsoleFatalTest, MissingFileReportOnRowTwo) {
    try {
        console.files.open(1, "elephant.led", "I");
        FAIL() << "opened a missing file";
    } catch (const ProcessExited& exited) {
        EXPECT_EQ(exited.status, 0);
    }
    EXPECT_EQ(row(1), "");
    EXPECT_EQ(row(2).rfind("File not found at address ", 0), 0u) << row(2);
    EXPECT_EQ(row(2).size(), std::string("File not found at address 0000:0000").size());
    EXPECT_EQ(row(3), "");
    EXPECT_EQ(console.screen.cursor(), (Cursor{4, 1, true}));
    EXPECT_EQ(console.terminationKind(), TerminationKind::Reported);
    EXPECT_FALSE(presentation.taken());
    EXPECT_EQ(presentation.row(2), row(2));
    EXPECT_EQ(presentation.cursor(), (Cursor{4, 1, true}));
    EXPECT_EQ(process.exits(), std::vector<int>{0});
}

TEST_F(ConsoleFatalTest, ReportClosesOpenFiles) {
    files.write("short.txt", "only line\r\n");
    console.files.open(1, "short.txt", "I");
    EXPECT_TRUE(console.files.isOpen("short.txt"));
    console.screen.locate(10, 5);
    console.screen.print("kept", false);
    EXPECT_THROW(console.screen.locate(26, 1), ProcessExited);
    EXPECT_FALSE(console.files.isOpen("short.txt"));
    EXPECT_EQ(files.openCount(), 0u);
    EXPECT_EQ(row(10), "    kept");
    EXPECT_EQ(row(11).rfind("Illegal function call at address ", 0), 0u) << row(11);
    EXPECT_EQ(console.screen.cursor().row, 13);
}

TEST_F(ConsoleFatalTest, BreakReportHasNoPosition) {
    EXPECT_THROW(FatalError::raiseBreak(), ProcessExited);
    EXPECT_EQ(row(2), "*Break*");
    EXPECT_EQ(console.screen.cursor().row, 3);
    EXPECT_EQ(console.terminationKind(), TerminationKind::Reported);
}
}  // namespace
