#include "console/DosName.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "console/DiskFault.h"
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
    const auto byte = static_cast<unsigned char>(c);
    return byte >= FirstPrintable && c != DriveSeparator && c != ExtensionSeparator &&
           ForbiddenBytes.find(c) == std::string_view::npos;
}

bool sameWithoutCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return toUpper(x) == toUpper(y);
           });
}

// 0 when the entry is a regular file (symbolic links followed), else the reason it is not one.
int regularFileError(const char* hostName) {
    struct stat status {};
    if (::stat(hostName, &status) != 0) return errno;
    return S_ISREG(status.st_mode) ? 0 : ENOENT;
}

bool isAbsence(int hostError) { return hostError == ENOENT || hostError == ENOTDIR; }

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};
}  // namespace

std::optional<DosName> DosName::parse(std::string_view text) {
    DosName parsed;
    if (text.size() >= 2 && text[1] == DriveSeparator) {
        if (!isAsciiLetter(text[0])) return std::nullopt;
        parsed.drive_ = toUpper(text[0]);
        text.remove_prefix(2);
    }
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

std::string DosName::fileName() const {
    return extension_.empty() ? name_ : name_ + ExtensionSeparator + extension_;
}

std::optional<std::string> DosName::find() const {
    if (!onCurrentDrive()) return std::nullopt;
    const std::string exact = fileName();
    const int exactError = regularFileError(exact.c_str());
    if (exactError == 0) return exact;
    if (!isAbsence(exactError)) DiskFault::raise(exactError);

    const std::unique_ptr<DIR, DirectoryCloser> directory(::opendir("."));
    if (!directory) DiskFault::raise(errno);
    std::optional<std::string> best;
    errno = 0;
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::string_view entryName = entry->d_name;
        if (sameWithoutCase(entryName, exact) && (!best || entryName < *best) &&
            regularFileError(entry->d_name) == 0) {
            best = std::string(entryName);
        }
        errno = 0;
    }
    if (errno != 0) DiskFault::raise(errno);
    return best;
}
