#include "console/host/PosixFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>

#include "console/DosName.h"
#include "console/host/StandardDescriptors.h"

namespace {
// Every file lives in the working folder, so its medium is the one that holds ".".
constexpr const char* WorkingFolder = ".";
constexpr const char* InWorkingFolder = "./";

bool workingMediumIsReadOnly() {
    struct statvfs medium {};
    return ::statvfs(WorkingFolder, &medium) == 0 && (medium.f_flag & ST_RDONLY) != 0;
}

// The fault for errno as it stands; the medium is asked whether it is read-only only when that
// decides the answer.
FileFault currentFault() {
    const int error = errno;
    return PosixFileSystem::faultFor(error, error == EACCES && workingMediumIsReadOnly());
}

// A fault of the folder itself while it is searched: even a missing folder is no missing entry.
FileFault searchFault() {
    const FileFault fault = currentFault();
    return fault == FileFault::Absent ? FileFault::Other : fault;
}

FileStatus statusOf(const struct stat& status) {
    return {S_ISREG(status.st_mode),
            static_cast<std::uint64_t>(status.st_size),
            {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)}};
}

// What the name denotes, links followed: its status, or the fault of the look.
struct Look {
    FileFault fault = FileFault::None;
    FileStatus status;
};

Look look(const char* name) {
    struct stat status {};
    if (::stat(name, &status) != 0) return {currentFault(), {}};
    return {FileFault::None, statusOf(status)};
}

int descriptorOf(FileHandle file) { return static_cast<int>(file); }

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};
}  // namespace

FileFault PosixFileSystem::faultFor(int hostError, bool mediumReadOnly) {
    switch (hostError) {
        case EROFS:
            return FileFault::WriteProtected;
        case EACCES:
            return mediumReadOnly ? FileFault::WriteProtected : FileFault::Other;
        case ENXIO:
        case ENODEV:
        case ENOMEDIUM:
            return FileFault::NotReady;
        case EIO:
            return FileFault::MediaFailure;
        case ENOENT:
        case ENOTDIR:
            return FileFault::Absent;
        default:
            return FileFault::Other;
    }
}

FoundFile PosixFileSystem::find(std::string_view spelling) {
    const std::string exact(spelling);
    const Look exactLook = look(exact.c_str());
    if (exactLook.fault == FileFault::None && exactLook.status.regular) {
        return {FileFault::None, exact, exactLook.status.identity};
    }
    // An entry of another kind is no file here, as a missing one; any other fault ends the search.
    if (exactLook.fault != FileFault::None && exactLook.fault != FileFault::Absent) {
        return {exactLook.fault, {}, {}};
    }

    const std::unique_ptr<DIR, FolderCloser> folder(::opendir(WorkingFolder));
    if (!folder) return {searchFault(), {}, {}};
    std::optional<FoundFile> best;
    errno = 0;
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string_view entryName = entry->d_name;
        if (DosName::sameWithoutCase(entryName, spelling) && (!best || entryName < best->name)) {
            // A candidate that cannot be looked at is passed over, whatever the reason.
            const Look candidate = look(entry->d_name);
            if (candidate.fault == FileFault::None && candidate.status.regular) {
                best =
                    FoundFile{FileFault::None, std::string(entryName), candidate.status.identity};
            }
        }
        errno = 0;
    }
    if (errno != 0) return {searchFault(), {}, {}};
    if (!best) return {FileFault::Absent, {}, {}};
    return *best;
}

OpenedFile PosixFileSystem::open(const std::string& name) {
    // O_NONBLOCK keeps a FIFO (no writer) or a device from holding the open; the check on what
    // was opened then refuses them. Reads of a regular file are unaffected by the flag.
    int descriptor = -1;
    do {
        descriptor = StandardDescriptors::aboveStandard(
            ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return {currentFault(), FileHandle::None, {}};
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        const FileFault fault = currentFault();
        ::close(descriptor);
        return {fault, FileHandle::None, {}};
    }
    return {FileFault::None, static_cast<FileHandle>(descriptor), statusOf(status)};
}

ReadBytes PosixFileSystem::read(FileHandle file, std::span<std::uint8_t> buffer) {
    for (;;) {
        const ssize_t n = ::read(descriptorOf(file), buffer.data(), buffer.size());
        if (n >= 0) return {FileFault::None, static_cast<std::size_t>(n)};
        if (errno != EINTR) return {currentFault(), 0};
    }
}

void PosixFileSystem::close(FileHandle file) { ::close(descriptorOf(file)); }

FileFault PosixFileSystem::remove(const std::string& name) {
    return ::unlink(name.c_str()) == 0 ? FileFault::None : currentFault();
}

FileFault PosixFileSystem::checkExecutable(const std::string& name) {
    const std::string path = InWorkingFolder + name;
    return ::access(path.c_str(), X_OK) == 0 ? FileFault::None : currentFault();
}

std::string PosixFileSystem::folderName() {
    // The buffer sized to the path by getcwd itself (a glibc extension).
    const std::unique_ptr<char, decltype(&std::free)> path(::getcwd(nullptr, 0), &std::free);
    return path == nullptr ? std::string() : std::string(path.get());
}
