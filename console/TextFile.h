#pragma once
// Text files read line by line through 128-byte records, under file numbers 1 to 127: the opening
// checks, the record fetch with its end-of-file rules, and the line rules (CR, LF, NUL, 0x1A, 255
// characters). Every failure is fatal, with the codes of the error table. The bytes come from the
// file system in large blocks, which the records are cut from; a termination request ends a long
// read between two blocks, through the termination handed in.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "console/Termination.h"

class FileSystem;

class TextFile {
  public:
    TextFile(FileSystem& fileSystem, Termination termination);
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Mode (54), short name (64), number 1..127 (52), already open (55), not found (53), in that
    // order; the first record is fetched at once. Only a regular file opens: what the name turns
    // out to denote when it is opened is checked, and anything else is not found.
    void open(std::int16_t number, std::string_view name, std::string_view mode);
    // One line of 0 to 255 bytes; "Bad file number" when not open, "Input past end" at the end.
    std::string readLine(std::int16_t number);
    // Nothing happens when the number is not open.
    void close(std::int16_t number);
    // Closes every open file, the most recently opened first.
    void closeAll();
    // True when a file of that short name (same name and extension, as matched on disk) is open.
    bool isOpen(std::string_view name) const;

  private:
    FileSystem& fileSystem_;
    Termination termination_;
    struct Channels;
    std::unique_ptr<Channels> channels_;
};
