#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/FileLookup.h"
#include "console/memory/MemoryFileSystem.h"
#include "tests/support/FatalCatcher.h"

namespace {
struct LookupCase {
    const char* text;
    const char* found;  // nullptr: nothing
};

// A name on the current drive (named or not) finds its file without regard to case; a name on
// another drive, or one with no file, finds nothing.
TEST(FileLookupTest, FindsOnTheCurrentDriveOnly) {
    MemoryFileSystem disk;
    disk.write("Kuvon.log", "log");
    disk.addOtherEntry("folder");
    const std::vector<LookupCase> cases = {
        {"kuvon.log", "Kuvon.log"}, {"C:KUVON.LOG", "Kuvon.log"}, {"c:Kuvon.log", "Kuvon.log"},
        {"D:Kuvon.log", nullptr},   {"A:kuvon.log", nullptr},     {"other.log", nullptr},
        {"folder", nullptr},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.text);
        FatalCatcher catcher;
        const std::optional<FoundFile> found =
            FileLookup::find(disk, DosName::parse(c.text).value());
        ASSERT_EQ(found.has_value(), c.found != nullptr);
        if (found) {
            EXPECT_EQ(found->name, c.found);
        }
    }
}

// A fault while looking is the fault's disk error; another drive is never looked on.
TEST(FileLookupTest, FaultWhileLookingIsADiskError) {
    MemoryFileSystem disk;
    disk.write("Kuvon.log", "log");
    disk.setFault(MemoryFileSystem::Operation::Find, FileFault::NotReady);
    EXPECT_FATAL(FileLookup::find(disk, DosName::parse("kuvon.log").value()),
                 ErrorCode::DiskNotReady);
    FatalCatcher catcher;
    EXPECT_FALSE(FileLookup::find(disk, DosName::parse("D:kuvon.log").value()).has_value());
}
}  // namespace
