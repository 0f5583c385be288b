#pragma once
// Which file a DOS name denotes. The program has one drive, C, which is the file system's working
// folder; a name on any other drive denotes nothing. A fault of the file system on the way ends as
// a disk error.
#include <optional>

#include "console/DosName.h"
#include "console/FileSystem.h"

class FileLookup {
  public:
    // The regular file the name denotes (exact spelling first, then without regard to case), or
    // nothing when there is none or the drive is not the current one.
    static std::optional<FoundFile> find(FileSystem& files, const DosName& name);
};
