/*
 * Prepares what a run of the game needs on disk and in its start options. A ScratchDir makes its
 * directory when constructed, write fills it, and gameOptions puts its path into a PtyOptions as
 * the working directory. The ScratchDir has to outlive the run, since its destructor deletes the
 * directory with everything in it.
 */
#include "tests/e2e/GameFixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "elephant-e2e-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the pattern must be writable and names the real
    // directory only after this call.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    // With an error_code a failed removal is passed over; an exception leaving a destructor would
    // end the whole test program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::write(const std::string& name, std::string_view bytes, bool executable) const {
    const auto file = path_ / name;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    using std::filesystem::perms;
    // Replaces the mode the file was created with, so the umask has no say: 0644, or 0755 for an
    // executable.
    const perms mode =
        perms::owner_read | perms::owner_write | perms::group_read | perms::others_read |
        (executable ? perms::owner_exec | perms::group_exec | perms::others_exec : perms::none);
    std::filesystem::permissions(file, mode);
}

std::string ScratchDir::read(const std::string& name) const {
    // A file that cannot be opened reads as an empty string; exists tells the two apart.
    std::ifstream in(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool ScratchDir::exists(const std::string& name) const {
    return std::filesystem::exists(path_ / name);
}

PtyOptions gameOptions(const ScratchDir& dir, std::vector<std::string> arguments,
                       std::vector<std::pair<std::string, std::string>> environment) {
    PtyOptions options;
    options.program = ELEPHANT_BINARY;
    options.arguments = std::move(arguments);
    options.workingDirectory = dir.path();
    bool localeNamed = false;
    for (const auto& [name, value] : environment) {
        // Only the name counts, so cLocale's entries with empty values also keep C.UTF-8 from
        // being added.
        localeNamed = localeNamed || name == "LANG" || name == "LC_ALL" || name == "LC_CTYPE" ||
                      name == "ELEPHANT_UTF8";
    }
    if (!localeNamed) {
        environment.emplace_back("LC_ALL", "C.UTF-8");
        environment.emplace_back("ELEPHANT_UTF8", "");
    }
    environment.emplace_back("TERM", "xterm");
    options.environment = std::move(environment);
    return options;
}

std::vector<std::pair<std::string, std::string>> cLocale() {
    // An empty variable counts as unset when the locale is looked up.
    return {{"LANG", "C"}, {"LC_ALL", ""}, {"LC_CTYPE", ""}, {"ELEPHANT_UTF8", ""}};
}

std::string_view arrowFor(Step step) {
    switch (step) {
        case Step::Up:
            return PtySession::Up;
        case Step::Down:
            return PtySession::Down;
        case Step::Left:
            return PtySession::Left;
        case Step::Right:
            return PtySession::Right;
    }
    return {};
}
