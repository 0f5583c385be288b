/*
 * Splits text into a drive, a name and an extension, and refuses it whole if a part breaks the
 * rules. parse fills a local object and gives it out only after its checks have passed;
 * parseProgram goes through parse, then normalises the result or ends the program. Case is changed
 * for ASCII letters only, so the locale plays no part.
 */
#include "console/DosName.h"

#include <algorithm>

#include "console/FatalError.h"

namespace {
constexpr char DriveSeparator = ':';
constexpr char ExtensionSeparator = '.';
constexpr unsigned char FirstPrintable = 0x20;
// Bytes that a DOS name may not hold besides the control codes, the dot and the colon; '/' is also
// the host's path separator, which keeps every name inside the working directory.
constexpr std::string_view ForbiddenBytes = " \"*+,/;<=>?[\\]|";

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char toUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string toUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = toUpper(c);
    return out;
}

bool mayStandInName(char c) {
    // Where char is signed, bytes from 0x80 up are negative; the cast keeps them from being
    // refused as control codes.
    const auto byte = static_cast<unsigned char>(c);
    return byte >= FirstPrintable && c != DriveSeparator && c != ExtensionSeparator &&
           ForbiddenBytes.find(c) == std::string_view::npos;
}

}  // namespace

std::optional<DosName> DosName::parse(std::string_view text) {
    DosName parsed;
    // The prefix is cut off here, so a colon left over fails mayStandInName later; "C:" alone
    // leaves an empty name and is refused.
    if (text.size() >= 2 && text[1] == DriveSeparator) {
        if (!isAsciiLetter(text[0])) return std::nullopt;
        parsed.drive_ = toUpper(text[0]);
        text.remove_prefix(2);
    }
    // With no dot, substr(0, npos) takes the whole text. "A.B.C" splits into "A" and "B.C", whose
    // dot is then refused, while "A." passes with an empty extension.
    const std::size_t dot = text.find(ExtensionSeparator);
    const std::string_view name = text.substr(0, dot);
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    if (name.empty() || name.size() > NameLength || extension.size() > ExtensionLength) {
        return std::nullopt;
    }
    if (!std::all_of(name.begin(), name.end(), mayStandInName) ||
        !std::all_of(extension.begin(), extension.end(), mayStandInName)) {
        return std::nullopt;
    }
    parsed.name_ = name;
    parsed.extension_ = extension;
    return parsed;
}

DosName DosName::parseProgram(std::string_view text) {
    // Wildcards are among the bytes that the short form refuses.
    std::optional<DosName> parsed = parse(text);
    if (!parsed || !parsed->onCurrentDrive()) FatalError::raise(ErrorCode::BadFileNumber);
    parsed->name_ = toUpper(parsed->name_);
    parsed->extension_ =
        parsed->extension_.empty() ? std::string(ProgramExtension) : toUpper(parsed->extension_);
    return *parsed;
}

bool DosName::onCurrentDrive() const { return drive_ == 0 || drive_ == CurrentDrive; }

std::string DosName::spelling() const {
    // A trailing dot is not kept: "A." parses to an empty extension and is spelled "A".
    return extension_.empty() ? name_ : name_ + ExtensionSeparator + extension_;
}

bool DosName::sameWithoutCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return toUpper(x) == toUpper(y);
           });
}
