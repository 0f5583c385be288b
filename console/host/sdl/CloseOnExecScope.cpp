/*
 * Marks the descriptors that appeared during the scope's life as close-on-exec, so a program
 * started later by exec does not inherit them. The constructor lists what is open, and the
 * destructor lists again and marks what the first list lacks.
 */
#include "console/host/sdl/CloseOnExecScope.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace {
constexpr const char* DescriptorDirectory = "/proc/self/fd";
}  // namespace

CloseOnExecScope::CloseOnExecScope() : before_(openDescriptors()) {}

CloseOnExecScope::~CloseOnExecScope() {
    for (const Descriptor& d : openDescriptors()) {
        if (std::find(before_.begin(), before_.end(), d) != before_.end()) continue;
        // The bit is added to the flags already set; a descriptor that is no longer open yields -1
        // and is skipped.
        const int flags = fcntl(d.fd, F_GETFD);
        if (flags >= 0 && (flags & FD_CLOEXEC) == 0) fcntl(d.fd, F_SETFD, flags | FD_CLOEXEC);
    }
}

std::vector<CloseOnExecScope::Descriptor> CloseOnExecScope::openDescriptors() {
    std::vector<Descriptor> open;
    DIR* directory = opendir(DescriptorDirectory);
    if (directory == nullptr) return open;
    // Reading the directory takes a descriptor itself, which must stay out of the list.
    const int own = dirfd(directory);
    while (const dirent* entry = readdir(directory)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == own) continue;
        const std::string link = std::string(DescriptorDirectory) + '/' + entry->d_name;
        char file[PATH_MAX];
        const ssize_t length = readlink(link.c_str(), file, sizeof file);
        if (length < 0) continue;
        // readlink writes no terminating null, so the length bounds the text.
        open.push_back({static_cast<int>(fd), std::string(file, static_cast<std::size_t>(length))});
    }
    closedir(directory);
    std::sort(open.begin(), open.end(),
              [](const Descriptor& a, const Descriptor& b) { return a.fd < b.fd; });
    return open;
}
