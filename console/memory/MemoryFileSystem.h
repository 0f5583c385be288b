#pragma once
// A working folder held in memory, for the null host, the tests and any host that keeps its files
// in memory: regular files with their bytes and whether they may be started, and entries of other
// kinds (a folder, a FIFO) that hold none. A failing medium can be played: an operation can be set
// to fail with a fault, and reads to come in short pieces.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "console/FileSystem.h"

class MemoryFileSystem final : public FileSystem {
  public:
    enum class Operation { Find, Open, Read, Remove, CheckExecutable };

    // Creates the regular file, or gives an existing one these bytes (it stays the same file).
    void write(const std::string& name, std::string_view bytes, bool executable = false);
    // Puts an entry that is no regular file in the name's place.
    void addOtherEntry(const std::string& name);
    bool exists(const std::string& name) const;
    // Every later call of the operation fails with the fault; None makes it work again.
    void setFault(Operation operation, FileFault fault);
    // Each read delivers at most this many bytes (0: as many as asked for).
    void setReadLimit(std::size_t bytes) { readLimit_ = bytes; }
    // Handles opened and not yet closed.
    std::size_t openCount() const { return open_.size(); }
    // How many reads were asked for.
    std::size_t readCount() const { return reads_; }

    FoundFile find(std::string_view spelling) override;
    OpenedFile open(const std::string& name) override;
    ReadBytes read(FileHandle file, std::span<std::uint8_t> buffer) override;
    void close(FileHandle file) override;
    FileFault remove(const std::string& name) override;
    FileFault checkExecutable(const std::string& name) override;

  private:
    // One file or other entry; open handles keep it alive after its name is removed.
    struct Node {
        bool regular = true;
        bool executable = false;
        std::string bytes;
        std::uint64_t serial = 0;
    };
    struct OpenFile {
        std::shared_ptr<const Node> node;
        std::size_t position = 0;
    };

    FileFault faultOf(Operation operation) const;
    FileIdentity identityOf(const Node& node) const { return {0, node.serial}; }
    FileStatus statusOf(const Node& node) const;
    std::shared_ptr<Node> newNode();

    std::map<std::string, std::shared_ptr<Node>> entries_;
    std::map<Operation, FileFault> faults_;
    std::map<int, OpenFile> open_;
    int nextHandle_ = 0;
    std::uint64_t nextSerial_ = 1;
    std::size_t readLimit_ = 0;
    std::size_t reads_ = 0;
};
