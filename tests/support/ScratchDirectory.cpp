/*
 * Makes a uniquely named directory and moves the whole process into it, then undoes both on
 * destruction. Since the working directory is shared by the process, objects whose lives overlap
 * must end in reverse order.
 */
#include "tests/support/ScratchDirectory.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

ScratchDirectory::ScratchDirectory() : previous_(std::filesystem::current_path().string()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "elephant-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = buffer.data();
    std::filesystem::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    // Leaves the directory before removing it; the error code overloads report failures without
    // throwing from the destructor.
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::write(const std::string& name, std::string_view bytes,
                             bool executable) const {
    const std::filesystem::path file = std::filesystem::path(path_) / name;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + file.string());
    }
    using std::filesystem::perms;
    // Replaces the whole mode whatever the umask: 0740 for an executable, 0600 otherwise.
    std::filesystem::permissions(file, executable ? perms::owner_all | perms::group_read
                                                  : perms::owner_read | perms::owner_write);
}

bool ScratchDirectory::exists(const std::string& name) const {
    return std::filesystem::exists(std::filesystem::path(path_) / name);
}
