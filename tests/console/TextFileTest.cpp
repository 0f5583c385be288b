#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/TextFile.h"
#include "tests/support/FatalCatcher.h"
#include "tests/support/ScratchDirectory.h"

namespace {
constexpr std::size_t Record = 128;
constexpr std::size_t LongestLine = 255;
const std::string CrLf = "\r\n";

class TextFileTest : public ::testing::Test {
  protected:
    // Opens the bytes as file number 1 and reads the given number of lines.
    std::vector<std::string> openAndRead(const std::string& bytes, std::size_t count) {
        scratch.write("t.txt", bytes);
        files.open(1, "t.txt", "I");
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < count; ++i) lines.push_back(files.readLine(1));
        return lines;
    }

    ScratchDirectory scratch;
    TextFile files;
};

// 27 numbered lines ended by CR LF; with lastLineWidth the 27th line has that many characters.
std::string twentySevenLines(std::size_t lastLineWidth = 0) {
    std::string bytes;
    for (int i = 1; i <= 26; ++i) bytes += "line " + std::to_string(10 + i) + CrLf;
    bytes += (lastLineWidth == 0 ? std::string("line 37") : std::string(lastLineWidth, 'z')) + CrLf;
    return bytes;
}

std::vector<std::string> twentySevenLineTexts(std::size_t lastLineWidth = 0) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 26; ++i) lines.push_back("line " + std::to_string(10 + i));
    lines.push_back(lastLineWidth == 0 ? std::string("line 37") : std::string(lastLineWidth, 'z'));
    return lines;
}

std::vector<std::string> plus(std::vector<std::string> lines, const std::string& more) {
    lines.push_back(more);
    return lines;
}

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

struct LineCase {
    const char* property;
    std::string bytes;
    std::vector<std::string> lines;
};

const std::vector<LineCase>& lineCases() {
    static const std::vector<LineCase> cases = {
        {"last line without a line end is read in full", "first\r\nlast", {"first", "last"}},
        {"0x1A ends its line and the file, text behind it unread",
         "one\r\ntw\x1Ao\r\nthree\r\n",
         {"one", "tw"}},
        {"0x1A as the first byte leaves no line",
         "\x1A"
         "text\r\n",
         {}},
        {"0x1A right after a CR changes nothing",
         "a\r\x1A"
         "b",
         {"a"}},
        {"27 CR LF lines: the 28th read is the NUL fill of the last record", twentySevenLines(),
         plus(twentySevenLineTexts(), "")},
        {"27 CR LF lines and 0x1A: no 28th line", twentySevenLines() + "\x1A",
         twentySevenLineTexts()},
        {"27 CR LF lines filling whole records: no 28th line", twentySevenLines(20),
         twentySevenLineTexts(20)},
        {"empty file", "", {}},
        {"only NUL bytes: one empty line", std::string(3, '\0'), {""}},
        {"300 characters: 255, then the other 45 with the line end",
         std::string(LongestLine, 'a') + std::string(45, 'b') + CrLf,
         {std::string(LongestLine, 'a'), std::string(45, 'b'), ""}},
        {"255 characters and CR LF: the line end is read as an empty line",
         std::string(LongestLine, 'a') + CrLf,
         {std::string(LongestLine, 'a'), "", ""}},
        {"lines ended by LF alone run together", "one\ntwo\nthree\n", {"one\ntwo\nthree\n"}},
        {"LF-only lines are cut after 255 characters",
         repeat("ab\n", 100),
         {repeat("ab\n", 85), repeat("ab\n", 15)}},
        {"CR CR LF: the second CR ends an empty line and takes the LF", "a\r\r\nb", {"a", "", "b"}},
        {"a CR right after an LF stays in the line", "a\n\rb\r\nc", {"a\n\rb", "c"}},
        {"NUL bytes inside a line are dropped", std::string("a\0b\0\0c\r\n", 9), {"abc", ""}},
        {"blanks, commas, quotes and tabs are kept",
         "  \"x, y\" ,\t \r\n",
         {"  \"x, y\" ,\t ", ""}},
        {"CR LF split over two records",
         std::string(Record - 1, 'a') + "\r\nnext",
         {std::string(Record - 1, 'a'), "next"}},
        {"the byte after a CR at a record's end begins the next line",
         std::string(Record - 1, 'a') + "\rx\r\n",
         {std::string(Record - 1, 'a'), "x", ""}},
        {"a CR as the file's last byte, ending a whole record",
         std::string(Record - 1, 'a') + "\r",
         {std::string(Record - 1, 'a')}},
    };
    return cases;
}

// Each file gives exactly its lines, then "Input past end", which stays.
TEST_F(TextFileTest, LinesFollowTheLineRules) {
    for (const LineCase& c : lineCases()) {
        SCOPED_TRACE(c.property);
        std::vector<std::string> lines;
        {
            FatalCatcher catcher;
            ASSERT_NO_THROW(lines = openAndRead(c.bytes, c.lines.size()));
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_FATAL(files.readLine(1), ErrorCode::InputPastEnd);
        EXPECT_FATAL(files.readLine(1), ErrorCode::InputPastEnd);
        files.close(1);
    }
}

// The 27-line case lengths are what the cases claim: one not a multiple of a record, one exact.
TEST(TextFileFixtures, TwentySevenLineFilesHaveTheIntendedLengths) {
    EXPECT_NE(twentySevenLines().size() % Record, 0u);
    EXPECT_EQ(twentySevenLines(20).size() % Record, 0u);
}

struct OpenCase {
    const char* property;
    std::int16_t number;
    const char* name;
    const char* mode;
    ErrorCode code;
};

// Each bad opening fails with the code of the first check it breaks.
TEST_F(TextFileTest, OpeningChecksInOrder) {
    scratch.write("t.txt", "text\r\n");
    const std::vector<OpenCase> cases = {
        {"empty mode", 1, "t.txt", "", ErrorCode::BadFileMode},
        {"unknown mode letter", 1, "t.txt", "X", ErrorCode::BadFileMode},
        {"output is not provided", 1, "t.txt", "O", ErrorCode::BadFileMode},
        {"append is not provided", 1, "t.txt", "a", ErrorCode::BadFileMode},
        {"random is not provided", 1, "t.txt", "R", ErrorCode::BadFileMode},
        {"mode before name", 0, "far too long.name", "", ErrorCode::BadFileMode},
        {"name part over 8", 1, "abcdefghi.txt", "I", ErrorCode::BadFileName},
        {"extension over 3", 1, "t.text", "I", ErrorCode::BadFileName},
        {"empty name", 1, "", "I", ErrorCode::BadFileName},
        {"extension only", 1, ".txt", "I", ErrorCode::BadFileName},
        {"two dots", 1, "t.t.t", "I", ErrorCode::BadFileName},
        {"device prefix", 1, "LPT1:t.txt", "I", ErrorCode::BadFileName},
        {"path", 1, "../t.txt", "I", ErrorCode::BadFileName},
        {"name before number", 0, "abcdefghi", "I", ErrorCode::BadFileName},
        {"number 0", 0, "t.txt", "I", ErrorCode::BadFileNumber},
        {"number 128", 128, "t.txt", "I", ErrorCode::BadFileNumber},
        {"negative number", -1, "t.txt", "I", ErrorCode::BadFileNumber},
        {"number before existence", 128, "missing.txt", "I", ErrorCode::BadFileNumber},
        {"missing file", 1, "missing.txt", "I", ErrorCode::FileNotFound},
        {"another drive", 1, "D:t.txt", "I", ErrorCode::FileNotFound},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.property);
        EXPECT_FATAL(files.open(c.number, c.name, c.mode), c.code);
    }
    // None of them left a file open.
    EXPECT_FATAL(files.readLine(1), ErrorCode::BadFileNumber);
}

// A number in use is "File already open", checked before the file is looked for.
TEST_F(TextFileTest, NumberInUseIsAlreadyOpen) {
    scratch.write("t.txt", "text\r\n");
    files.open(127, "t.txt", "I");
    EXPECT_FATAL(files.open(127, "missing.txt", "I"), ErrorCode::FileAlreadyOpen);
    EXPECT_FATAL(files.open(127, "t.txt", "I"), ErrorCode::FileAlreadyOpen);
    EXPECT_EQ(files.readLine(127), "text");
}

// Only the mode's first letter counts, in either case; the current drive may be named.
TEST_F(TextFileTest, AcceptedSpellingsOfModeAndName) {
    scratch.write("t.txt", "text\r\n");
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"t.txt", "I"}, {"t.txt", "i"}, {"t.txt", "Input"}, {"C:t.txt", "I"}, {"c:T.TXT", "I"}};
    for (const auto& [name, mode] : cases) {
        SCOPED_TRACE(std::string(name) + " " + mode);
        FatalCatcher catcher;
        ASSERT_NO_THROW(files.open(2, name, mode));
        EXPECT_EQ(files.readLine(2), "text");
        files.close(2);
    }
}

// Reading a number that is not open, or no longer, is "Bad file number"; closing it is harmless.
TEST_F(TextFileTest, ClosedNumbers) {
    scratch.write("a.txt", "a1\r\na2\r\n");
    scratch.write("b.txt", "b1\r\n");
    EXPECT_FATAL(files.readLine(1), ErrorCode::BadFileNumber);
    files.close(1);
    files.open(1, "a.txt", "I");
    files.open(2, "b.txt", "I");
    files.close(3);
    EXPECT_EQ(files.readLine(1), "a1");
    files.close(2);
    EXPECT_FATAL(files.readLine(2), ErrorCode::BadFileNumber);
    EXPECT_EQ(files.readLine(1), "a2");
    files.close(1);
    files.open(1, "a.txt", "I");
    EXPECT_EQ(files.readLine(1), "a1");
}

// closeAll frees every number.
TEST_F(TextFileTest, CloseAllClosesEveryFile) {
    scratch.write("a.txt", "a\r\n");
    files.open(1, "a.txt", "I");
    files.open(9, "a.txt", "I");
    files.closeAll();
    EXPECT_FATAL(files.readLine(1), ErrorCode::BadFileNumber);
    EXPECT_FATAL(files.readLine(9), ErrorCode::BadFileNumber);
    EXPECT_FALSE(files.isOpen("a.txt"));
}

// A name finds its file however it is spelt on disk, the exact spelling first.
TEST_F(TextFileTest, NamesMatchWithoutRegardToCase) {
    scratch.write("Elephant.LED", "mixed\r\n");
    scratch.write("texts.led", "lower\r\n");
    scratch.write("TEXTS.LED", "upper\r\n");
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"elephant.led", "mixed"}, {"texts.led", "lower"}, {"TEXTS.LED", "upper"}};
    for (const auto& [name, first] : cases) {
        SCOPED_TRACE(name);
        files.open(1, name, "I");
        EXPECT_EQ(files.readLine(1), first);
        files.close(1);
    }
}

// isOpen knows a file by what it is on disk, whatever the spelling.
TEST_F(TextFileTest, IsOpenFindsTheSameFile) {
    scratch.write("Kuvon.log", "log\r\n");
    scratch.write("other.log", "other\r\n");
    files.open(1, "kuvon.log", "I");
    EXPECT_TRUE(files.isOpen("KUVON.LOG"));
    EXPECT_TRUE(files.isOpen("C:Kuvon.log"));
    EXPECT_FALSE(files.isOpen("other.log"));
    EXPECT_FALSE(files.isOpen("missing.log"));
    files.close(1);
    EXPECT_FALSE(files.isOpen("Kuvon.log"));
}
}  // namespace
