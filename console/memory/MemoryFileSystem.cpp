/*
 * Keeps files as shared nodes under their names, and open handles as a node with a read position.
 * A handle therefore outlives the removal of its name, and sees bytes written later to the same
 * node. The operations that can be set to fail ask faultOf first and change no entry, handle or
 * position when it gives a fault; write and addOtherEntry cannot be made to fail.
 */
#include "console/memory/MemoryFileSystem.h"

#include <algorithm>
#include <cstring>

#include "console/DosName.h"

void MemoryFileSystem::write(const std::string& name, std::string_view bytes, bool executable) {
    // A new name gets an empty pointer here, filled by the next line. A regular file keeps its
    // node, and so its serial and its open handles; an entry of another kind is replaced by a new
    // node.
    std::shared_ptr<Node>& node = entries_[name];
    if (!node || !node->regular) node = newNode();
    node->bytes = bytes;
    node->executable = executable;
}

void MemoryFileSystem::addOtherEntry(const std::string& name) {
    std::shared_ptr<Node> node = newNode();
    node->regular = false;
    // Replaces the node instead of changing it, so handles already open on the name go on reading
    // the old file.
    entries_[name] = std::move(node);
}

bool MemoryFileSystem::exists(const std::string& name) const { return entries_.count(name) != 0; }

void MemoryFileSystem::setFault(Operation operation, FileFault fault) {
    faults_[operation] = fault;
}

FoundFile MemoryFileSystem::find(std::string_view spelling) {
    if (const FileFault fault = faultOf(Operation::Find); fault != FileFault::None) {
        return {fault, {}, {}};
    }
    const auto exact = entries_.find(std::string(spelling));
    // An exact match of another kind does not end the search: a regular file whose name differs
    // only in case can still be found below.
    if (exact != entries_.end() && exact->second->regular) {
        return {FileFault::None, exact->first, identityOf(*exact->second)};
    }
    // The entries are kept in byte order of their names: the first match is the one wanted.
    for (const auto& [name, node] : entries_) {
        if (node->regular && DosName::sameWithoutCase(name, spelling)) {
            return {FileFault::None, name, identityOf(*node)};
        }
    }
    return {FileFault::Absent, {}, {}};
}

OpenedFile MemoryFileSystem::open(const std::string& name) {
    if (const FileFault fault = faultOf(Operation::Open); fault != FileFault::None) {
        return {fault, FileHandle::None, {}};
    }
    // Takes the exact name only, as find returns it. Entries that are not regular open as well;
    // the status tells the caller which kind it got.
    const auto entry = entries_.find(name);
    if (entry == entries_.end()) return {FileFault::Absent, FileHandle::None, {}};
    const int handle = nextHandle_++;
    open_[handle] = OpenFile{entry->second, 0};
    return {FileFault::None, static_cast<FileHandle>(handle), statusOf(*entry->second)};
}

ReadBytes MemoryFileSystem::read(FileHandle file, std::span<std::uint8_t> buffer) {
    // Counted before the fault and handle checks, so failed reads count too.
    ++reads_;
    if (const FileFault fault = faultOf(Operation::Read); fault != FileFault::None) {
        return {fault, 0};
    }
    const auto found = open_.find(static_cast<int>(file));
    if (found == open_.end()) return {FileFault::Other, 0};
    OpenFile& opened = found->second;
    const std::string& bytes = opened.node->bytes;
    // The inner min keeps the unsigned subtraction from wrapping when the file was rewritten
    // shorter: at position 10 of 4 bytes it gives 4 - 4 = 0, the end of the file.
    std::size_t count =
        std::min(buffer.size(), bytes.size() - std::min(opened.position, bytes.size()));
    // With 10 bytes, a limit of 4 and a buffer of 8, successive reads give 4, 4, 2 and then 0.
    if (readLimit_ != 0) count = std::min(count, readLimit_);
    if (count > 0) std::memcpy(buffer.data(), bytes.data() + opened.position, count);
    opened.position += count;
    return {FileFault::None, count};
}

// A handle that is not open is ignored.
void MemoryFileSystem::close(FileHandle file) { open_.erase(static_cast<int>(file)); }

FileFault MemoryFileSystem::remove(const std::string& name) {
    if (const FileFault fault = faultOf(Operation::Remove); fault != FileFault::None) return fault;
    return entries_.erase(name) != 0 ? FileFault::None : FileFault::Absent;
}

FileFault MemoryFileSystem::checkExecutable(const std::string& name) {
    if (const FileFault fault = faultOf(Operation::CheckExecutable); fault != FileFault::None) {
        return fault;
    }
    const auto entry = entries_.find(name);
    if (entry == entries_.end()) return FileFault::Absent;
    // Entries of other kinds keep executable false and so give Other.
    return entry->second->executable ? FileFault::None : FileFault::Other;
}

FileFault MemoryFileSystem::faultOf(Operation operation) const {
    const auto found = faults_.find(operation);
    return found == faults_.end() ? FileFault::None : found->second;
}

FileStatus MemoryFileSystem::statusOf(const Node& node) const {
    return {node.regular, node.bytes.size(), identityOf(node)};
}

std::shared_ptr<MemoryFileSystem::Node> MemoryFileSystem::newNode() {
    auto node = std::make_shared<Node>();
    // Serials are not reused, so a file removed and written again under its old name has a new
    // identity.
    node->serial = nextSerial_++;
    return node;
}
