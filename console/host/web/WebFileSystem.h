#pragma once
// The page's working folder: one regular file, the texts, whose bytes stay on the page's side (the
// packed ones, or a file the page was given) and are read from there a block at a time as the text
// file service asks for them. So a texts file of any size costs the program one block of memory,
// and the service reads as much of it as its line rules take, as from a file on disk.
#include <cstdint>
#include <map>
#include <string>

#include "console/FileSystem.h"

class WebFileSystem final : public FileSystem {
  public:
    // The texts' name in the folder.
    explicit WebFileSystem(std::string textsName);

    FoundFile find(std::string_view spelling) override;
    OpenedFile open(const std::string& name) override;
    // A read the page fails (a picked file gone from the disk meanwhile) is the medium's fault.
    ReadBytes read(FileHandle file, std::span<std::uint8_t> buffer) override;
    void close(FileHandle file) override;
    // The texts are gone from the folder for the rest of the run; what is open reads on.
    FileFault remove(const std::string& name) override;
    // Nothing in the folder may be started: the page starts no program.
    FileFault checkExecutable(const std::string& name) override;

  private:
    bool holds(std::string_view name) const { return present_ && name == textsName_; }

    static constexpr FileIdentity TextsIdentity{0, 1};

    std::string textsName_;
    bool present_ = true;
    // Where reading stands in the texts, by handle.
    std::map<int, std::uint64_t> positions_;
    int nextHandle_ = 0;
};
