#pragma once
// The port through which the console's file services reach the host's files: the entries of the
// working folder found by a DOS name's spelling, opened and read, deleted, and checked for a start.
// Every call returns; a fault comes back as a FileFault, which the services turn into disk errors.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/FileFault.h"

// An open file, as the file system numbers it; None is no file.
enum class FileHandle : int { None = -1 };

// What tells two names of one file apart from two files: equal for the same file.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t serial = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What a name or an open file denotes.
struct FileStatus {
    bool regular = false;
    std::uint64_t size = 0;
    FileIdentity identity;
};

// The outcome of a look-up: the entry's own spelling and identity when fault is None; Absent when
// there is no such regular file.
struct FoundFile {
    FileFault fault = FileFault::None;
    std::string name;
    FileIdentity identity;
};

// The outcome of an opening: the handle and what was opened when fault is None.
struct OpenedFile {
    FileFault fault = FileFault::None;
    FileHandle handle = FileHandle::None;
    FileStatus status;
};

// The outcome of a read: how many bytes came (0 at the end of the file) when fault is None.
struct ReadBytes {
    FileFault fault = FileFault::None;
    std::size_t count = 0;
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // The working folder's regular file (links followed) of this spelling; else the first one, in
    // byte order of names, whose name equals it without regard to letter case; else Absent. A
    // fault while looking (not a mere absence) comes back as that fault.
    virtual FoundFile find(std::string_view spelling) = 0;
    // Opens the entry for reading; the open never waits (not for a FIFO's writer nor for a
    // device), and the status is that of what was opened, whatever the name denotes by now.
    virtual OpenedFile open(const std::string& name) = 0;
    // Up to buffer.size() bytes from where reading stands in the file; fewer may come before its
    // end. An interruption by a signal is no fault.
    virtual ReadBytes read(FileHandle file, std::span<std::uint8_t> buffer) = 0;
    // Gives the handle back; nothing is lost (files are only read), so the outcome is of no use.
    virtual void close(FileHandle file) = 0;
    // Deletes the entry; None when it is gone.
    virtual FileFault remove(const std::string& name) = 0;
    // None when the entry may be started as a program; else why not.
    virtual FileFault checkExecutable(const std::string& name) = 0;
    // The working folder's name as the host spells it, for the player to read; empty where the
    // host has none to give.
    virtual std::string folderName() { return {}; }
};
