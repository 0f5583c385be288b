// Arbitrary bytes as a text file, read line by line to the end: the reader never crashes, never
// gives more than 255 characters, always ends in "Input past end" (and stays there), and gives the
// lines of a plain model that cuts the same byte stream without records. The target works in a
// scratch directory of its own: give the fuzzer an absolute -artifact_prefix= to keep its findings.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/FatalError.h"
#include "console/TextFile.h"

namespace {
constexpr std::size_t Record = 128;
constexpr std::size_t LongestLine = 255;
constexpr char FileName[] = "fuzz.txt";

void toss(const FatalReport& report) { throw report; }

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

void writeFile(const std::uint8_t* data, std::size_t size) {
    const int fd = ::open(FileName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) fail("cannot create the input file");
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) fail("cannot write the input file");
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

bool endsInputPastEnd(TextFile& files) {
    try {
        files.readLine(1);
    } catch (const FatalReport& report) {
        return report.code == ErrorCode::InputPastEnd;
    }
    return false;
}

char scratchDirectory[] = "/tmp/elephant-fuzz-XXXXXX";

void removeScratch() {
    ::unlink(FileName);
    ::rmdir(scratchDirectory);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (::mkdtemp(scratchDirectory) == nullptr || ::chdir(scratchDirectory) != 0) {
        fail("no scratch directory");
    }
    std::atexit(&removeScratch);
    FatalError::setEnding(&toss);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    writeFile(data, size);
    const std::vector<std::string> expected = modelLines(visibleStream(data, size));

    TextFile files;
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
