#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "console/host/PosixFileSystem.h"
#include "tests/support/ScratchDirectory.h"

namespace {
// Far longer than any open that does not wait takes, on the most loaded machine.
constexpr auto OpenBound = std::chrono::seconds(20);

class PosixFileSystemTest : public ::testing::Test {
  protected:
    // Opens the name on another thread and waits for it within the bound. Should the open wait
    // for a FIFO's writer, the test plays the writer to set it free, and the open counts as failed.
    OpenedFile openWithoutWaiting(const std::string& name) {
        std::future<OpenedFile> opening =
            std::async(std::launch::async, [this, name] { return files.open(name); });
        if (opening.wait_for(OpenBound) != std::future_status::ready) {
            const int writer = ::open(name.c_str(), O_WRONLY | O_NONBLOCK);
            ADD_FAILURE() << "the open of " << name << " waited";
            const OpenedFile opened = opening.get();
            if (writer >= 0) ::close(writer);
            return opened;
        }
        return opening.get();
    }

    ScratchDirectory scratch;
    PosixFileSystem files;
};

// Links are followed to what they denote: a link to a regular file is found under its own name, a
// dangling one and one to another kind of entry are not.
TEST_F(PosixFileSystemTest, LinksAreFollowed) {
    scratch.write("KUVON.EXE", "");
    ASSERT_EQ(::symlink("KUVON.EXE", "link.exe"), 0);
    ASSERT_EQ(::symlink("nowhere", "dangling.exe"), 0);
    ASSERT_EQ(::mkdir("folder", 0700), 0);
    ASSERT_EQ(::symlink("folder", "tofolder.exe"), 0);
    EXPECT_EQ(files.find("LINK.EXE").name, "link.exe");
    EXPECT_EQ(files.find("LINK.EXE").identity, files.find("kuvon.exe").identity);
    EXPECT_EQ(files.find("dangling.exe").fault, FileFault::Absent);
    EXPECT_EQ(files.find("tofolder.exe").fault, FileFault::Absent);
}

// A FIFO, and a device behind a link, are no regular files: not found, and when opened (as when one
// is swapped in after the look-up) the open returns at once and tells what it opened.
TEST_F(PosixFileSystemTest, FifoOrDeviceNeverHoldsTheOpen) {
    ASSERT_EQ(::mkfifo("elephant.led", 0600), 0);
    ASSERT_EQ(::symlink("/dev/null", "device.led"), 0);
    for (const char* name : {"elephant.led", "device.led"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(files.find(name).fault, FileFault::Absent);
        const OpenedFile opened = openWithoutWaiting(name);
        ASSERT_EQ(opened.fault, FileFault::None);
        EXPECT_FALSE(opened.status.regular);
        files.close(opened.handle);
    }

    scratch.write("swapped.led", "text\r\n");
    const FoundFile found = files.find("swapped.led");
    ASSERT_EQ(found.fault, FileFault::None);
    ASSERT_EQ(::unlink("swapped.led"), 0);
    ASSERT_EQ(::mkfifo("swapped.led", 0600), 0);
    const OpenedFile opened = openWithoutWaiting(found.name);
    ASSERT_EQ(opened.fault, FileFault::None);
    EXPECT_FALSE(opened.status.regular);
    files.close(opened.handle);
}

// The opened descriptor is not handed to a started program.
TEST_F(PosixFileSystemTest, OpenedFileIsClosedOnExec) {
    scratch.write("t.txt", "text");
    const OpenedFile opened = files.open("t.txt");
    ASSERT_EQ(opened.fault, FileFault::None);
    const int flags = ::fcntl(static_cast<int>(opened.handle), F_GETFD);
    ASSERT_GE(flags, 0);
    EXPECT_NE(flags & FD_CLOEXEC, 0);
    files.close(opened.handle);
}

struct ErrnoCase {
    int hostError;
    bool mediumReadOnly;
    FileFault fault;
};

// The host's error numbers map onto the faults; a refused permission is the medium's write
// protection only where the medium is read-only.
TEST(PosixFileSystemFaultTest, ErrorNumbersMapOntoFaults) {
    const std::vector<ErrnoCase> cases = {
        {EROFS, false, FileFault::WriteProtected}, {EROFS, true, FileFault::WriteProtected},
        {EACCES, true, FileFault::WriteProtected}, {EACCES, false, FileFault::Other},
        {ENXIO, false, FileFault::NotReady},       {ENODEV, false, FileFault::NotReady},
        {ENOMEDIUM, false, FileFault::NotReady},   {EIO, false, FileFault::MediaFailure},
        {EIO, true, FileFault::MediaFailure},      {ENOENT, false, FileFault::Absent},
        {ENOTDIR, false, FileFault::Absent},       {EPERM, false, FileFault::Other},
        {EPERM, true, FileFault::Other},           {ELOOP, false, FileFault::Other},
        {EMFILE, false, FileFault::Other},         {ENOMEM, false, FileFault::Other},
        {EISDIR, false, FileFault::Other},         {EBUSY, false, FileFault::Other},
    };
    for (const ErrnoCase& c : cases) {
        EXPECT_EQ(PosixFileSystem::faultFor(c.hostError, c.mediumReadOnly), c.fault)
            << "errno " << c.hostError << (c.mediumReadOnly ? " on a read-only medium" : "");
    }
}

// A name that cannot be looked at (a link to itself) is a fault, not an absence; as a mere match
// without regard to case it is passed over. A folder cannot be removed as a file.
TEST_F(PosixFileSystemTest, FaultsOfRealEntries) {
    ASSERT_EQ(::symlink("loop.txt", "loop.txt"), 0);
    EXPECT_EQ(files.find("loop.txt").fault, FileFault::Other);
    EXPECT_EQ(files.find("LOOP.TXT").fault, FileFault::Absent);
    EXPECT_EQ(files.open("loop.txt").fault, FileFault::Other);
    ASSERT_EQ(::mkdir("folder", 0700), 0);
    EXPECT_EQ(files.remove("folder"), FileFault::Other);
}

struct SearchAndOpening {
    FileFault search;
    FileFault opening;
};

// Looks for and opens the file while no descriptor may be opened. The sanitizers' check of dynamic
// types needs a descriptor of its own for its probe of memory, so it is off for these calls.
[[gnu::no_sanitize("vptr")]] SearchAndOpening withoutDescriptors(PosixFileSystem& files,
                                                                 const std::string& name) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return {FileFault::None, FileFault::None};
    rlimit none = limit;
    none.rlim_cur = 0;
    if (::setrlimit(RLIMIT_NOFILE, &none) != 0) return {FileFault::None, FileFault::None};
    const SearchAndOpening faults{files.find(name).fault, files.open(name).fault};
    ::setrlimit(RLIMIT_NOFILE, &limit);
    return faults;
}

// Without a descriptor to spare, searching the folder and opening a file are faults, not absences.
TEST_F(PosixFileSystemTest, NoDescriptorLeftIsAFault) {
    scratch.write("kuvon.log", "log");
    const SearchAndOpening faults = withoutDescriptors(files, "Kuvon.log");
    EXPECT_EQ(faults.search, FileFault::Other);
    EXPECT_EQ(faults.opening, FileFault::Other);
    EXPECT_EQ(files.find("Kuvon.log").fault, FileFault::None);
}
}  // namespace
