/*
 * Makes a scratch folder under the system's temporary directory and keeps the process in it until
 * destruction. The working directory belongs to the whole process, so relative paths in every
 * thread resolve there meanwhile.
 */
#include "console/host/null/NullFiles.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {
constexpr std::string_view FolderPattern = "elephant-null-XXXXXX";
}  // namespace

NullFiles::NullFiles() : previous_(std::filesystem::current_path().string()) {
    const std::string pattern = (std::filesystem::temp_directory_path() / FolderPattern).string();
    // mkdtemp fills in the name in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("no scratch folder");
    folder_ = buffer.data();
    std::filesystem::current_path(folder_);
}

NullFiles::~NullFiles() {
    // Failures land here and are dropped, as a destructor must not throw them.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(folder_, ignored);
}

void NullFiles::put(const std::string& name, std::string_view bytes, bool executable) {
    const std::filesystem::path file = std::filesystem::path(folder_) / name;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + file.string());
    }
    using std::filesystem::perms;
    // Sets the whole mode, whatever the umask left: 0740 for an executable, 0600 otherwise.
    std::filesystem::permissions(file, executable ? perms::owner_all | perms::group_read
                                                  : perms::owner_read | perms::owner_write);
}

bool NullFiles::exists(const std::string& name) const {
    return std::filesystem::exists(std::filesystem::path(folder_) / name);
}
