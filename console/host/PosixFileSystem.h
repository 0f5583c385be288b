#pragma once
// The host's own files: the working folder of a Linux file system through its system calls. It
// owns the mapping of the host's error numbers onto the console's file faults; the console's rules
// (names, records, disk errors) are left to the file services.
#include "console/FileSystem.h"

class PosixFileSystem final : public FileSystem {
  public:
    FoundFile find(std::string_view spelling) override;
    // Never waits: opened without blocking, and without the terminal or the sibling ever getting
    // the descriptor; the status is that of the descriptor.
    OpenedFile open(const std::string& name) override;
    ReadBytes read(FileHandle file, std::span<std::uint8_t> buffer) override;
    void close(FileHandle file) override;
    FileFault remove(const std::string& name) override;
    FileFault checkExecutable(const std::string& name) override;
    // The working folder's absolute path; empty when it cannot be had (the folder removed).
    std::string folderName() override;

    // The fault for a host error number: a read-only file system is WriteProtected, and so is a
    // refused permission when the medium is read-only; a missing or unready device NotReady; EIO
    // MediaFailure; a missing entry Absent; anything else Other.
    static FileFault faultFor(int hostError, bool mediumReadOnly);
};
