// Arbitrary bytes as a text file, read line by line to the end: the reader never crashes, never
// gives more than 255 characters, always ends in "Input past end" (and stays there), and gives the
// lines of a plain model that cuts the same byte stream without records. The file lives in memory,
// and the first input byte sets how many bytes each read of it delivers, so that records and blocks
// are cut from reads of every size.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/FatalError.h"
#include "console/TextFile.h"
#include "console/memory/MemoryFileSystem.h"

namespace {
constexpr std::size_t Record = 128;
constexpr std::size_t LongestLine = 255;
constexpr char FileName[] = "fuzz.txt";

void toss(void* /*context*/, const FatalReport& report) { throw report; }

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "TextFileFuzz: %s\n", what);
    std::abort();
}

// The bytes the reader sees: the file padded with NUL to whole records, cut at the first 0x1A.
std::string visibleStream(const std::uint8_t* data, std::size_t size) {
    std::string stream(reinterpret_cast<const char*>(data), size);
    if (size % Record != 0) stream.resize(size + Record - size % Record, '\0');
    const std::size_t mark = stream.find('\x1A');
    if (mark != std::string::npos) stream.resize(mark);
    return stream;
}

// The line rules over a flat byte string.
std::vector<std::string> modelLines(const std::string& stream) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < stream.size()) {
        std::string line;
        bool afterLineFeed = false;
        while (pos < stream.size()) {
            const char c = stream[pos++];
            if (c == '\r' && !afterLineFeed) {
                if (pos < stream.size() && stream[pos] == '\n') ++pos;
                break;
            }
            afterLineFeed = c == '\n';
            if (c != '\0') {
                line += c;
                if (line.size() == LongestLine) break;
            }
        }
        lines.push_back(line);
    }
    return lines;
}

bool endsInputPastEnd(TextFile& files) {
    try {
        files.readLine(1);
    } catch (const FatalReport& report) {
        return report.code == ErrorCode::InputPastEnd;
    }
    return false;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FatalError::setEnding({&toss, nullptr});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t readLimit = data[0];
    ++data;
    --size;
    const std::vector<std::string> expected = modelLines(visibleStream(data, size));

    MemoryFileSystem disk;
    disk.write(FileName, std::string_view(reinterpret_cast<const char*>(data), size));
    disk.setReadLimit(readLimit);
    TextFile files(disk, Termination{});
    files.open(1, FileName, "I");
    std::vector<std::string> lines;
    for (;;) {
        try {
            lines.push_back(files.readLine(1));
        } catch (const FatalReport& report) {
            if (report.code != ErrorCode::InputPastEnd) fail("a read failed otherwise");
            break;
        }
        if (lines.back().size() > LongestLine) fail("a line longer than 255 characters");
        if (lines.size() > expected.size()) fail("more lines than the file holds");
    }
    if (lines != expected) fail("lines differ from the model");
    if (!endsInputPastEnd(files)) fail("the end of the file did not stay reached");
    files.close(1);
    return 0;
}
