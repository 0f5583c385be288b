#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/FileSystem.h"
#include "console/TextFile.h"
#include "console/memory/MemoryFileSystem.h"
#include "tests/support/FakeConsole.h"
#include "tests/support/FatalCatcher.h"

namespace {
constexpr std::size_t Record = 128;
constexpr std::size_t LongestLine = 255;
constexpr std::size_t LargestBlock = std::size_t{64} * 1024;
const std::string CrLf = "\r\n";
using Operation = MemoryFileSystem::Operation;

class TextFileTest : public ::testing::Test {
  protected:
    // Opens the bytes as file number 1 and reads the given number of lines.
    std::vector<std::string> openAndRead(const std::string& bytes, std::size_t count) {
        disk.write("t.txt", bytes);
        files.open(1, "t.txt", "I");
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < count; ++i) lines.push_back(files.readLine(1));
        return lines;
    }

    MemoryFileSystem disk;
    TextFile files{disk, Termination{}};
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
        {"NUL bytes inside a line are dropped", std::string("a\0b\0\0c\r\n", 8), {"abc", ""}},
        {"a run of NULs across records is dropped",
         "x" + std::string(3 * Record, '\0') + "y\r\n",
         {"xy", ""}},
        {"NULs between an LF and a CR: the CR ends the line",
         std::string("a\n\0\0\rb", 6),
         {"a\n", "b"}},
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

// Each file gives exactly its lines, then "Input past end", which stays; however the file system
// cuts the bytes it delivers, the records and the lines come out the same.
TEST_F(TextFileTest, LinesFollowTheLineRules) {
    for (const std::size_t readLimit : {std::size_t{0}, std::size_t{1}, std::size_t{7}, Record}) {
        disk.setReadLimit(readLimit);
        for (const LineCase& c : lineCases()) {
            SCOPED_TRACE(std::string(c.property) + ", reads of at most " +
                         std::to_string(readLimit) + " bytes");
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
}

// A long file is read in blocks of many records: a few calls to the file system, not one per
// record, and its lines cross the blocks' edges unharmed.
TEST_F(TextFileTest, LongFileIsReadInLargeBlocks) {
    std::string bytes;
    std::vector<std::string> expected;
    for (int i = 0; bytes.size() < 3 * LargestBlock; ++i) {
        expected.push_back("line " + std::to_string(i) + std::string(i % 90, '.'));
        bytes += expected.back() + CrLf;
    }
    expected.push_back("end");
    bytes += expected.back();
    disk.write("long.txt", bytes);
    files.open(1, "long.txt", "I");
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < expected.size(); ++i) lines.push_back(files.readLine(1));
    EXPECT_EQ(lines, expected);
    EXPECT_FATAL(files.readLine(1), ErrorCode::InputPastEnd);
    // Every block but the last is full; the end is found by the read in the last record and
    // once more by the fetch of the record after it.
    EXPECT_LE(disk.readCount(), (bytes.size() + LargestBlock - 1) / LargestBlock + 2);
    files.close(1);
    EXPECT_EQ(disk.openCount(), 0u);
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
    disk.write("t.txt", "text\r\n");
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
    EXPECT_EQ(disk.openCount(), 0u);
}

// A number in use is "File already open", checked before the file is looked for.
TEST_F(TextFileTest, NumberInUseIsAlreadyOpen) {
    disk.write("t.txt", "text\r\n");
    files.open(127, "t.txt", "I");
    EXPECT_FATAL(files.open(127, "missing.txt", "I"), ErrorCode::FileAlreadyOpen);
    EXPECT_FATAL(files.open(127, "t.txt", "I"), ErrorCode::FileAlreadyOpen);
    EXPECT_EQ(files.readLine(127), "text");
}

// Only the mode's first letter counts, in either case; the current drive may be named.
TEST_F(TextFileTest, AcceptedSpellingsOfModeAndName) {
    disk.write("t.txt", "text\r\n");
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
    disk.write("a.txt", "a1\r\na2\r\n");
    disk.write("b.txt", "b1\r\n");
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
    disk.write("a.txt", "a\r\n");
    files.open(1, "a.txt", "I");
    files.open(9, "a.txt", "I");
    files.closeAll();
    EXPECT_FATAL(files.readLine(1), ErrorCode::BadFileNumber);
    EXPECT_FATAL(files.readLine(9), ErrorCode::BadFileNumber);
    EXPECT_FALSE(files.isOpen("a.txt"));
}

// A name finds its file however it is spelt on disk, the exact spelling first.
TEST_F(TextFileTest, NamesMatchWithoutRegardToCase) {
    disk.write("Elephant.LED", "mixed\r\n");
    disk.write("texts.led", "lower\r\n");
    disk.write("TEXTS.LED", "upper\r\n");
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
    disk.write("Kuvon.log", "log\r\n");
    disk.write("other.log", "other\r\n");
    files.open(1, "kuvon.log", "I");
    EXPECT_TRUE(files.isOpen("KUVON.LOG"));
    EXPECT_TRUE(files.isOpen("C:Kuvon.log"));
    EXPECT_FALSE(files.isOpen("other.log"));
    EXPECT_FALSE(files.isOpen("missing.log"));
    files.close(1);
    EXPECT_FALSE(files.isOpen("Kuvon.log"));
}
// A FileSystem over the files in memory whose look-up hands the name out and then puts another
// kind of entry in its place, as a FIFO swapped in between the look-up and the opening would be.
class SwappedAfterLookup final : public FileSystem {
  public:
    explicit SwappedAfterLookup(MemoryFileSystem& disk) : disk_(disk) {}
    FoundFile find(std::string_view spelling) override {
        FoundFile found = disk_.find(spelling);
        if (found.fault == FileFault::None) disk_.addOtherEntry(found.name);
        return found;
    }
    OpenedFile open(const std::string& name) override { return disk_.open(name); }
    ReadBytes read(FileHandle file, std::span<std::uint8_t> buffer) override {
        return disk_.read(file, buffer);
    }
    void close(FileHandle file) override { disk_.close(file); }
    FileFault remove(const std::string& name) override { return disk_.remove(name); }
    FileFault checkExecutable(const std::string& name) override {
        return disk_.checkExecutable(name);
    }

  private:
    MemoryFileSystem& disk_;
};

// Only a regular file opens: an entry of another kind is not found, and so is one that turns into
// another kind between the look-up and the opening; nothing is left open.
TEST_F(TextFileTest, OnlyARegularFileOpens) {
    disk.addOtherEntry("fifo.led");
    EXPECT_FATAL(files.open(1, "fifo.led", "I"), ErrorCode::FileNotFound);

    disk.write("swapped.led", "text\r\n");
    SwappedAfterLookup swapping(disk);
    TextFile swappedFiles(swapping, Termination{});
    EXPECT_FATAL(swappedFiles.open(1, "swapped.led", "I"), ErrorCode::FileNotFound);
    EXPECT_FATAL(swappedFiles.readLine(1), ErrorCode::BadFileNumber);
    EXPECT_EQ(disk.openCount(), 0u);
}

// A name that is gone by the time it is opened is not found.
TEST_F(TextFileTest, FileGoneAtTheOpeningIsNotFound) {
    disk.write("t.txt", "text\r\n");
    disk.setFault(Operation::Open, FileFault::Absent);
    EXPECT_FATAL(files.open(1, "t.txt", "I"), ErrorCode::FileNotFound);
}

struct FaultCase {
    FileFault fault;
    ErrorCode code;
};

const std::vector<FaultCase>& faultCases() {
    static const std::vector<FaultCase> cases = {
        {FileFault::WriteProtected, ErrorCode::DiskWriteProtect},
        {FileFault::NotReady, ErrorCode::DiskNotReady},
        {FileFault::MediaFailure, ErrorCode::DiskMediaError},
        {FileFault::Other, ErrorCode::DiskMediaError},
    };
    return cases;
}

// A fault of the file system while the name is looked for, while the file is opened or while its
// first record is read ends in the fault's disk error.
TEST_F(TextFileTest, FaultsWhileOpeningOrReadingAreDiskErrors) {
    disk.write("t.txt", std::string(Record, 'a') + CrLf);
    for (const Operation operation : {Operation::Find, Operation::Open, Operation::Read}) {
        for (const FaultCase& c : faultCases()) {
            SCOPED_TRACE("operation " + std::to_string(static_cast<int>(operation)) + ", fault " +
                         std::to_string(static_cast<int>(c.fault)));
            disk.setFault(operation, c.fault);
            EXPECT_FATAL(files.open(1, "t.txt", "I"), c.code);
            disk.setFault(operation, FileFault::None);
            files.close(1);
            EXPECT_EQ(disk.openCount(), 0u);
        }
    }
}

// A fault at a later record is raised by the read that needs it; the lines before it came whole.
TEST_F(TextFileTest, FaultAtALaterBlockEndsTheRead) {
    std::string bytes;
    while (bytes.size() < 2 * LargestBlock) bytes += std::string(100, 'x') + CrLf;
    disk.write("t.txt", bytes);
    files.open(1, "t.txt", "I");
    EXPECT_EQ(files.readLine(1), std::string(100, 'x'));
    disk.setFault(Operation::Read, FileFault::MediaFailure);
    FatalCatcher catcher;
    std::size_t linesRead = 1;
    try {
        for (;; ++linesRead) {
            ASSERT_EQ(files.readLine(1), std::string(100, 'x'));
        }
    } catch (const FatalReport& report) {
        EXPECT_EQ(report.code, ErrorCode::DiskMediaError);
    }
    // Every line that lies wholly in the first block, which was read at the opening.
    EXPECT_EQ(linesRead, LargestBlock / (100 + CrLf.size()));
}
// The files in memory, with a request to end the program made as the given read is answered, as a
// signal would make it while the host reads.
class EndRequestedAtRead final : public FileSystem {
  public:
    EndRequestedAtRead(MemoryFileSystem& disk, FakeSignals& signals, std::size_t read)
        : disk_(disk), signals_(signals), read_(read) {}
    FoundFile find(std::string_view spelling) override { return disk_.find(spelling); }
    OpenedFile open(const std::string& name) override { return disk_.open(name); }
    ReadBytes read(FileHandle file, std::span<std::uint8_t> buffer) override {
        if (disk_.readCount() + 1 == read_) signals_.requestTermination();
        return disk_.read(file, buffer);
    }
    void close(FileHandle file) override { disk_.close(file); }
    FileFault remove(const std::string& name) override { return disk_.remove(name); }
    FileFault checkExecutable(const std::string& name) override {
        return disk_.checkExecutable(name);
    }

  private:
    MemoryFileSystem& disk_;
    FakeSignals& signals_;
    std::size_t read_;
};

// A request to end the program made during a long read (one line of NUL bytes over many blocks)
// ends it before the next block is read, through the one end with status 0.
TEST(TextFileEndTest, EndRequestStopsALongReadBetweenBlocks) {
    constexpr std::size_t Blocks = 16;
    constexpr std::size_t RequestAt = 3;
    FakeConsole fake;
    MemoryFileSystem disk;
    disk.write("nul.led", std::string(Blocks * LargestBlock, '\0'));
    EndRequestedAtRead requesting(disk, fake.signals, RequestAt);
    TextFile files(requesting, fake.console.termination);
    files.open(1, "nul.led", "I");
    EXPECT_THROW(files.readLine(1), ProcessExited);
    EXPECT_EQ(disk.readCount(), RequestAt);
    EXPECT_EQ(fake.process.exits(), std::vector<int>{0});
}
}  // namespace
