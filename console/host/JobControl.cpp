#include "console/host/JobControl.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace {
// Far deeper than any chain of processes within one job.
constexpr int LongestWalk = 64;
constexpr int DecimalBase = 10;

// What /proc tells of one process: its parent, process group and session.
struct ProcessIds {
    pid_t parent = 0;
    pid_t group = 0;
    pid_t session = 0;
};

// Appends the decimal digits of a positive number; returns the new end.
char* appendNumber(char* at, pid_t number) noexcept {
    char digits[16];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % DecimalBase);
        number /= DecimalBase;
    } while (number > 0 && count < static_cast<int>(sizeof digits));
    while (count > 0) *at++ = digits[--count];
    return at;
}

char* appendText(char* at, const char* text) noexcept {
    while (*text != '\0') *at++ = *text++;
    return at;
}

// Reads a decimal number (a minus sign allowed) at *at, after one space; false when there is none.
bool takeNumber(const char*& at, const char* end, pid_t& number) noexcept {
    if (at >= end || *at != ' ') return false;
    ++at;
    bool negative = false;
    if (at < end && *at == '-') {
        negative = true;
        ++at;
    }
    if (at >= end || *at < '0' || *at > '9') return false;
    pid_t value = 0;
    while (at < end && *at >= '0' && *at <= '9') value = value * DecimalBase + (*at++ - '0');
    number = negative ? -value : value;
    return true;
}

// The ids from /proc/<pid>/stat, whose fields are "pid (name) state ppid pgrp session ...". The
// name may hold spaces and parentheses of its own: the fields go on after the last ')'.
bool readIds(pid_t pid, ProcessIds& ids) noexcept {
    char path[48];
    char* end = appendText(path, "/proc/");
    end = appendNumber(end, pid);
    end = appendText(end, "/stat");
    *end = '\0';
    const int savedErrno = errno;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        errno = savedErrno;
        return false;
    }
    char text[512];
    ssize_t length;
    do {
        length = ::read(fd, text, sizeof text);
    } while (length < 0 && errno == EINTR);
    ::close(fd);
    errno = savedErrno;
    if (length <= 0) return false;
    const char* const textEnd = text + length;
    const char* at = nullptr;
    for (const char* c = text; c < textEnd; ++c) {
        if (*c == ')') at = c + 1;
    }
    // After the name: a space and the one-letter state, then the three ids.
    if (at == nullptr || textEnd - at < 2) return false;
    at += 2;
    return takeNumber(at, textEnd, ids.parent) && takeNumber(at, textEnd, ids.group) &&
           takeNumber(at, textEnd, ids.session);
}
}  // namespace

bool JobControl::stopCanBeResumed() noexcept {
    const int savedErrno = errno;
    const pid_t session = ::getsid(0);
    const pid_t group = ::getpgrp();
    bool resumable = true;
    if (session == ::getpid()) {
        resumable = false;
    } else {
        pid_t pid = ::getppid();
        for (int step = 0; step < LongestWalk && pid > 0; ++step) {
            ProcessIds ids;
            if (!readIds(pid, ids)) {
                // Without /proc the parent's ids still come from the system calls, but the walk
                // cannot go past it.
                ids.session = ::getsid(pid);
                ids.group = ::getpgid(pid);
                ids.parent = 0;
                if (ids.session < 0 || ids.group < 0) break;
            }
            if (ids.session != session) {
                resumable = false;
                break;
            }
            if (ids.group != group) break;
            pid = ids.parent;
        }
    }
    errno = savedErrno;
    return resumable;
}
