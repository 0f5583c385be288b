/*
 * Presents one file as a whole folder, its bytes copied from the page at each read. Opening gives
 * a number with its own reading position, so two openings read independently, and reading needs
 * only that position, not the file's presence.
 */
#include "console/host/web/WebFileSystem.h"

#include <utility>

#include "console/DosName.h"
#include "console/host/web/WebPage.h"

WebFileSystem::WebFileSystem(std::string textsName) : textsName_(std::move(textsName)) {}

FoundFile WebFileSystem::find(std::string_view spelling) {
    if (!present_ || !DosName::sameWithoutCase(textsName_, spelling)) {
        // Returns the stored spelling, whatever case was asked for; the other methods compare
        // names exactly, so they need this one.
        return {FileFault::Absent, {}, {}};
    }
    return {FileFault::None, textsName_, TextsIdentity};
}

OpenedFile WebFileSystem::open(const std::string& name) {
    if (!holds(name)) return {FileFault::Absent, FileHandle::None, {}};
    // Numbers are not reused, so a closed handle finds no position in read and gets Other.
    const int handle = nextHandle_++;
    positions_[handle] = 0;
    return {FileFault::None, static_cast<FileHandle>(handle),
            FileStatus{true, WebPage::textsSize(), TextsIdentity}};
}

ReadBytes WebFileSystem::read(FileHandle file, std::span<std::uint8_t> buffer) {
    const auto found = positions_.find(static_cast<int>(file));
    if (found == positions_.end()) return {FileFault::Other, 0};
    const std::int64_t count = WebPage::readTexts(found->second, buffer.data(), buffer.size());
    if (count < 0) return {FileFault::MediaFailure, 0};
    // Advances by the bytes copied, not those asked for; a failed read leaves the position alone.
    found->second += static_cast<std::uint64_t>(count);
    return {FileFault::None, static_cast<std::size_t>(count)};
}

void WebFileSystem::close(FileHandle file) { positions_.erase(static_cast<int>(file)); }

FileFault WebFileSystem::remove(const std::string& name) {
    if (!holds(name)) return FileFault::Absent;
    present_ = false;
    return FileFault::None;
}

FileFault WebFileSystem::checkExecutable(const std::string& name) {
    return holds(name) ? FileFault::Other : FileFault::Absent;
}
