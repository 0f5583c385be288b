#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "console/host/sdl/CloseOnExecScope.h"

namespace {
bool closeOnExec(int fd) { return (fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0; }

int openPlain(const char* path) { return open(path, O_RDONLY); }

// What a library opens inside the scope without the flag leaves it close-on-exec; what was open
// before keeps its flags.
TEST(CloseOnExecScopeTest, MarksOnlyWhatWasOpenedInside) {
    const int before = openPlain("/dev/null");
    ASSERT_GE(before, 0);
    int inside = -1;
    {
        const CloseOnExecScope scope;
        inside = openPlain("/dev/zero");
        ASSERT_GE(inside, 0);
        EXPECT_FALSE(closeOnExec(inside));
    }
    EXPECT_TRUE(closeOnExec(inside));
    EXPECT_FALSE(closeOnExec(before));
    close(inside);
    close(before);
}

// A number closed and given to another file inside the scope counts as opened there.
TEST(CloseOnExecScopeTest, ANumberReusedForAnotherFileIsMarked) {
    const int before = openPlain("/dev/null");
    ASSERT_GE(before, 0);
    {
        const CloseOnExecScope scope;
        close(before);
        ASSERT_EQ(openPlain("/dev/zero"), before);
    }
    EXPECT_TRUE(closeOnExec(before));
    close(before);
}
}  // namespace
