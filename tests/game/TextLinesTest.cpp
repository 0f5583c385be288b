#include <gtest/gtest.h>

#include <string>

#include "console/TextFile.h"
#include "console/memory/MemoryFileSystem.h"
#include "game/TextLines.h"
#include "tests/support/FatalCatcher.h"

namespace {
std::string numberedLines(int count) {
    std::string out;
    for (int index = 0; index < count; ++index) out += "line " + std::to_string(index) + "\r\n";
    return out;
}

class TextLinesTest : public ::testing::Test {
  protected:
    FatalCatcher catcher;
    MemoryFileSystem disk;
    TextFile files{disk, Termination{}};
    TextLines texts{files};
};

// The lines are the first 28 reads of the file in order; what follows is never read and the file
// is closed afterwards.
TEST_F(TextLinesTest, LoadsTheFirst28LinesAndCloses) {
    disk.write("elephant.led", numberedLines(31));
    texts.load();
    for (int index = 0; index < TextLines::Count; ++index) {
        EXPECT_EQ(texts.line(index), "line " + std::to_string(index));
    }
    EXPECT_FALSE(files.isOpen("elephant.led"));
    files.open(1, "elephant.led", "I");
    files.close(1);
}

// A line longer than one read goes on in the next read and fills the next index too; blanks,
// commas and quotes are kept as they stand.
TEST_F(TextLinesTest, LongLineFillsTwoIndexes) {
    const std::string longLine(300, 'x');
    disk.write("elephant.led", "  a, \"b\"\r\n" + longLine + "\r\n" + numberedLines(26));
    texts.load();
    EXPECT_EQ(texts.line(0), "  a, \"b\"");
    EXPECT_EQ(texts.line(1), longLine.substr(0, TextLines::MaxLength));
    EXPECT_EQ(texts.line(2), longLine.substr(TextLines::MaxLength));
    EXPECT_EQ(texts.line(3), "line 0");
    EXPECT_EQ(texts.line(27), "line 24");
}

// A missing file and one that runs out before the 28th read end the program.
TEST_F(TextLinesTest, MissingOrShortFileIsFatal) {
    EXPECT_FATAL(texts.load(), ErrorCode::FileNotFound);
    disk.write("elephant.led", numberedLines(27) + "\x1A");
    TextFile fresh{disk, Termination{}};
    TextLines again{fresh};
    EXPECT_FATAL(again.load(), ErrorCode::InputPastEnd);
}

// An assigned text longer than one read delivers keeps only what a read could have given.
TEST_F(TextLinesTest, AssignKeepsAtMostOneReadsLength) {
    texts.assign(5, std::string(400, 'q'));
    EXPECT_EQ(texts.line(5), std::string(TextLines::MaxLength, 'q'));
    texts.assign(5, "");
    EXPECT_EQ(texts.line(5), "");
}
}  // namespace
