/*
 * Keeps the text file's lines in fixed slots, copying each one as it is read.
 */
#include "game/TextLines.h"

#include <algorithm>
#include <string>

#include "console/TextFile.h"

namespace {
constexpr std::int16_t FileNumber = 1;
constexpr std::string_view ForInput{"I"};
}  // namespace

TextLines::TextLines(TextFile& file) : file_(file) {}

void TextLines::load() {
    file_.open(FileNumber, FileName, ForInput);
    for (int index = 0; index < Count; ++index) assign(index, file_.readLine(FileNumber));
    file_.close(FileNumber);
}

// The view points into the stored line, so a later assign to that index changes what it shows. The
// index is not checked.
std::string_view TextLines::line(int index) const {
    const Line& line = lines_[index];
    return {line.bytes.data(), line.length};
}

void TextLines::assign(int index, std::string_view text) {
    Line& line = lines_[index];
    // Bytes of a longer earlier text may remain behind this length, but line leaves them out.
    line.length = std::min(text.size(), MaxLength);
    std::copy_n(text.begin(), line.length, line.bytes.begin());
}
