#include "console/host/StandardDescriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {
constexpr const char* NullDevice = "/dev/null";
}  // namespace

void StandardDescriptors::holdClosed() noexcept {
    const int savedErrno = errno;
    // In rising order: an open takes the lowest free number, which is then the one closed.
    for (int fd = STDIN_FILENO; fd < FirstFree; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        const int held = ::open(NullDevice, O_RDWR | O_CLOEXEC | O_NOCTTY);
        if (held >= 0 && held != fd) ::close(held);
    }
    errno = savedErrno;
}

int StandardDescriptors::aboveStandard(int fd) noexcept {
    if (fd < 0 || fd >= FirstFree) return fd;
    const int savedErrno = errno;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, FirstFree);
    ::close(fd);
    errno = savedErrno;
    return moved;
}
