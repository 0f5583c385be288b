#include <gtest/gtest.h>

#include <vector>

#include "console/memory/MemoryFileSystem.h"

namespace {
using Operation = MemoryFileSystem::Operation;

// A fault set for an operation is what every later call of it gives, and only of it, until it is
// set back to None.
TEST(MemoryFileSystemTest, FaultsAreSetPerOperation) {
    MemoryFileSystem disk;
    disk.write("kuvon.exe", "abc", true);
    const OpenedFile opened = disk.open("kuvon.exe");
    ASSERT_EQ(opened.fault, FileFault::None);
    std::vector<std::uint8_t> buffer(8);

    disk.setFault(Operation::Find, FileFault::NotReady);
    disk.setFault(Operation::Read, FileFault::MediaFailure);
    disk.setFault(Operation::Remove, FileFault::WriteProtected);
    disk.setFault(Operation::CheckExecutable, FileFault::Other);
    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(disk.find("kuvon.exe").fault, FileFault::NotReady);
        EXPECT_EQ(disk.read(opened.handle, buffer).fault, FileFault::MediaFailure);
        EXPECT_EQ(disk.remove("kuvon.exe"), FileFault::WriteProtected);
        EXPECT_EQ(disk.checkExecutable("kuvon.exe"), FileFault::Other);
    }
    const OpenedFile second = disk.open("kuvon.exe");
    EXPECT_EQ(second.fault, FileFault::None);
    disk.close(second.handle);

    disk.setFault(Operation::Open, FileFault::Absent);
    EXPECT_EQ(disk.open("kuvon.exe").fault, FileFault::Absent);
    for (const Operation operation : {Operation::Find, Operation::Open, Operation::Read,
                                      Operation::Remove, Operation::CheckExecutable}) {
        disk.setFault(operation, FileFault::None);
    }
    EXPECT_EQ(disk.find("kuvon.exe").fault, FileFault::None);
    EXPECT_EQ(disk.read(opened.handle, buffer).count, 3u);
    EXPECT_EQ(disk.checkExecutable("kuvon.exe"), FileFault::None);
    EXPECT_EQ(disk.remove("kuvon.exe"), FileFault::None);
    disk.close(opened.handle);
    EXPECT_EQ(disk.openCount(), 0u);
}

// With a read limit every read delivers at most that many bytes, and the reads are counted.
TEST(MemoryFileSystemTest, ReadLimitCutsEveryRead) {
    MemoryFileSystem disk;
    disk.write("t.txt", "abcdefgh");
    disk.setReadLimit(3);
    const OpenedFile opened = disk.open("t.txt");
    std::vector<std::uint8_t> buffer(100);
    std::vector<std::size_t> counts;
    for (std::size_t count = 1; count != 0;) {
        count = disk.read(opened.handle, buffer).count;
        counts.push_back(count);
    }
    EXPECT_EQ(counts, (std::vector<std::size_t>{3, 3, 2, 0}));
    EXPECT_EQ(disk.readCount(), 4u);
}

// Writing a file again keeps it the same file; an entry of another kind in its place is another.
TEST(MemoryFileSystemTest, RewriteKeepsTheFileAnotherEntryReplacesIt) {
    MemoryFileSystem disk;
    disk.write("t.txt", "one");
    const FileIdentity first = disk.find("t.txt").identity;
    disk.write("t.txt", "two words");
    EXPECT_EQ(disk.find("t.txt").identity, first);
    EXPECT_EQ(disk.open("t.txt").status.size, 9u);
    disk.addOtherEntry("t.txt");
    EXPECT_EQ(disk.find("t.txt").fault, FileFault::Absent);
    const OpenedFile other = disk.open("t.txt");
    EXPECT_FALSE(other.status.regular);
    EXPECT_NE(other.status.identity, first);
    EXPECT_TRUE(disk.exists("t.txt"));
}
}  // namespace
