/*
 * Checks the drive, asks the file system for the name's spelling, and sorts the outcome into
 * found, absent or fatal.
 */
#include "console/FileLookup.h"

#include "console/DiskFault.h"

std::optional<FoundFile> FileLookup::find(FileSystem& files, const DosName& name) {
    if (!name.onCurrentDrive()) return std::nullopt;
    FoundFile found = files.find(name.spelling());
    if (found.fault == FileFault::Absent) return std::nullopt;
    if (found.fault != FileFault::None) DiskFault::raise(found.fault);
    return found;
}
