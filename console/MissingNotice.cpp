/*
 * Builds the finished lines for a missing file and for missing sound. Fixed wording is joined with
 * bytes from outside, which pass through printable on their way in, and the file's use picks the
 * closing phrase. Nothing is kept between calls or written out here.
 */
#include "console/MissingNotice.h"

namespace {
constexpr std::string_view Program = "elephant: ";
constexpr std::string_view SeeManual = ", see elephant(6)\n";
constexpr char FirstPrintable = 0x20;
constexpr char LastPrintable = 0x7E;

std::string_view purpose(MissingFile::Use use) {
    switch (use) {
        case MissingFile::Use::Read:
            return " to read";
        case MissingFile::Use::Delete:
            return " to delete";
        case MissingFile::Use::Start:
            return " to hand over to";
    }
    return {};
}
}  // namespace

std::string MissingNotice::forFile(const MissingFile& file, std::string_view folder) {
    std::string line(Program);
    line += "no ";
    line += printable(file.name);
    line += " in this folder";
    if (!folder.empty()) {
        line += " (";
        line += printable(folder);
        line += ')';
    }
    line += purpose(file.use);
    line += SeeManual;
    return line;
}

std::string MissingNotice::forSound(std::string_view reason) {
    std::string line(Program);
    line += "no sound: ";
    line += printable(reason);
    line += '\n';
    return line;
}

std::string MissingNotice::printable(std::string_view bytes) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        if (c == '\\') {
            // Doubled so that the text stays unambiguous: a single backslash in the output always
            // opens an escape.
            out += "\\\\";
        } else if (c >= FirstPrintable && c <= LastPrintable) {
            out += c;
        } else {
            // Made unsigned before the shift, since a negative char would index in front of
            // Digits; byte 0xE9 gives 14 and 9, thus \xE9.
            const auto byte = static_cast<unsigned char>(c);
            out += "\\x";
            out += Digits[byte >> 4];
            out += Digits[byte & 0xF];
        }
    }
    return out;
}
