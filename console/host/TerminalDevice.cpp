#include "console/host/TerminalDevice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "console/host/StandardDescriptors.h"

namespace {
constexpr const char* ControllingTerminal = "/dev/tty";
constexpr const char* DescriptorFolder = "/proc/self/fd/";

// A second open of the device behind the descriptor, with a file description of its own; -1 when
// the host does not allow it (the device is another user's) or it is not the same device.
int reopen(int fd, int flags) {
    const std::string path = DescriptorFolder + std::to_string(fd);
    const int opened = StandardDescriptors::aboveStandard(
        ::open(path.c_str(), flags | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (opened < 0) return -1;
    struct stat was {};
    struct stat is {};
    if (::fstat(fd, &was) != 0 || ::fstat(opened, &is) != 0 || was.st_rdev != is.st_rdev ||
        !::isatty(opened)) {
        ::close(opened);
        return -1;
    }
    return opened;
}
}  // namespace

std::optional<TerminalDevice> TerminalDevice::find() {
    if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
        TerminalDevice device{STDIN_FILENO, STDOUT_FILENO, false, false};
        const int output = reopen(STDOUT_FILENO, O_WRONLY);
        if (output >= 0) {
            device.output = output;
            device.ownsOutput = true;
        }
        return device;
    }
    const int fd = StandardDescriptors::aboveStandard(
        ::open(ControllingTerminal, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (fd < 0) return std::nullopt;
    if (!::isatty(fd)) {
        ::close(fd);
        return std::nullopt;
    }
    return TerminalDevice{fd, fd, true, true};
}

TerminalDevice TerminalDevice::shared(int fd) { return TerminalDevice{fd, fd, false, false}; }
