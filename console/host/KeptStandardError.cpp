#include "console/host/KeptStandardError.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "console/host/StandardDescriptors.h"

KeptStandardError::~KeptStandardError() { close(); }

// A standard error on a terminal would write over the screen (the same device, or the one the game
// reaches through /dev/tty when its own descriptors are redirected).
void KeptStandardError::open(bool terminalOutput) {
    keeping_ = terminalOutput && ::isatty(STDERR_FILENO) == 1;
    if (!keeping_) return;
    kept_ = StandardDescriptors::aboveStandard(::memfd_create("elephant-stderr", MFD_CLOEXEC));
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, StandardDescriptors::FirstFree);
    keeping_ = kept_ >= 0 && saved_ >= 0;
}

void KeptStandardError::divert() noexcept {
    if (keeping_) ::dup2(kept_, STDERR_FILENO);
}

void KeptStandardError::giveBack() noexcept {
    if (keeping_) ::dup2(saved_, STDERR_FILENO);
}

// Only calls that are safe in a signal handler.
void KeptStandardError::show() noexcept {
    if (!keeping_ || ::lseek(kept_, 0, SEEK_SET) != 0) return;
    char buffer[4096];
    for (ssize_t n; (n = ::read(kept_, buffer, sizeof buffer)) > 0;) {
        for (ssize_t done = 0; done < n;) {
            const ssize_t written = ::write(STDERR_FILENO, buffer + done, n - done);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return;
            done += written;
        }
    }
    if (::ftruncate(kept_, 0) == 0) ::lseek(kept_, 0, SEEK_SET);
}

void KeptStandardError::close() noexcept {
    for (const int fd : {kept_, saved_}) {
        if (fd >= 0) ::close(fd);
    }
    kept_ = saved_ = -1;
    keeping_ = false;
}
