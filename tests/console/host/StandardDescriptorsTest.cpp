#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <initializer_list>

#include "console/host/StandardDescriptors.h"

namespace {
// Runs the check in a child, whose standard descriptors it may close, and gives its exit status:
// 0 when every step held, else the number of the first that did not.
template <typename Check>
int inChild(Check check) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(check());
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

bool isNullDevice(int fd) {
    struct stat is {};
    struct stat null {};
    return ::fstat(fd, &is) == 0 && ::stat("/dev/null", &null) == 0 && is.st_rdev == null.st_rdev &&
           S_ISCHR(is.st_mode);
}

bool closesOnExec(int fd) {
    const int flags = ::fcntl(fd, F_GETFD);
    return flags >= 0 && (flags & FD_CLOEXEC) != 0;
}

bool isClosed(int fd) { return ::fcntl(fd, F_GETFD) < 0; }

// Each closed standard number is held by /dev/null, close-on-exec, and what is opened afterwards
// lands above them; one that was open is left as it was.
TEST(StandardDescriptors, ClosedNumbersAreHeldOpenOnesLeft) {
    for (const std::initializer_list<int> closed : {std::initializer_list<int>{STDERR_FILENO},
                                                    {STDIN_FILENO},
                                                    {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}}) {
        const int result = inChild([closed] {
            const int kept = ::open("/dev/null", O_RDONLY);
            if (kept < 0) return 1;
            for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(kept, fd);
            ::close(kept);
            for (const int fd : closed) ::close(fd);
            StandardDescriptors::holdClosed();
            for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
                if (!isNullDevice(fd)) return 2;
                bool wasClosed = false;
                for (const int c : closed) wasClosed = wasClosed || c == fd;
                if (closesOnExec(fd) != wasClosed) return 3;
            }
            return ::open("/dev/null", O_RDONLY) >= StandardDescriptors::FirstFree ? 0 : 4;
        });
        EXPECT_EQ(result, 0) << "closed first: " << *closed.begin() << ", " << closed.size();
    }
}

// A descriptor the host opened on a standard number moves above them, close-on-exec, the same
// file still, and the number is free again; one above them, or -1, comes back as it is.
TEST(StandardDescriptors, OpenedOnAStandardNumberMovesAbove) {
    const int result = inChild([] {
        ::close(STDERR_FILENO);
        const int opened = ::open("/dev/null", O_RDONLY);
        if (opened != STDERR_FILENO) return 1;
        const int moved = StandardDescriptors::aboveStandard(opened);
        if (moved < StandardDescriptors::FirstFree) return 2;
        if (!isNullDevice(moved) || !closesOnExec(moved)) return 3;
        if (!isClosed(STDERR_FILENO)) return 4;
        if (StandardDescriptors::aboveStandard(moved) != moved) return 5;
        return StandardDescriptors::aboveStandard(-1) == -1 ? 0 : 6;
    });
    EXPECT_EQ(result, 0);
}
}  // namespace
