/*
 * Carries the argument list from the kernel's record of this process to the program that may take
 * its place. The constructor fills the list, keepArguments may swap it for a shorter one, and
 * replaceWith passes on what it holds at that moment. Stream buffers are flushed ahead of an exit,
 * a replacement or a direct write.
 */
#include "console/host/HostProcess.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>

extern char** environ;

namespace {
// The kernel's copy of this process's argument vector, each argument ended by a NUL.
constexpr const char* CommandLinePath = "/proc/self/cmdline";

std::string_view variableName(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// After what the streams hold, so that the bytes come in the order they were written.
void writeAll(int fd, std::string_view bytes) {
    std::fflush(nullptr);
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // Only an interrupted write is retried; after another error the rest is dropped and the
        // caller is not told.
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}
}  // namespace

HostProcess::HostProcess() {
    std::ifstream in(CommandLinePath, std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t start = 0;
    bool isProgramName = true;
    while (start < all.size()) {
        std::size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        if (!isProgramName) arguments_.emplace_back(all, start, end - start);
        isProgramName = false;
        // Stepping just past the NUL keeps empty arguments: p, NUL, NUL, x, NUL skips the name p,
        // then stores an empty argument and x.
        start = end + 1;
    }
}

void HostProcess::exit(int status) {
    std::fflush(nullptr);
    std::exit(status);
}

void HostProcess::replaceWith(const std::string& path,
                              const std::vector<std::string>& environment) {
    // These arrays borrow the strings' memory, so the strings must stay unchanged until execve.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& argument : arguments_)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    std::vector<char*> envp;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        bool replaced = false;
        for (const std::string& added : environment) {
            // Whole names are compared: an added A=2 displaces A=1 but leaves AB=1.
            replaced = replaced || variableName(*entry) == variableName(added);
        }
        if (!replaced) envp.push_back(*entry);
    }
    for (const std::string& added : environment) envp.push_back(const_cast<char*>(added.c_str()));
    envp.push_back(nullptr);

    // A successful execve discards this process's memory, unwritten stream buffers included.
    std::fflush(nullptr);
    ::execve(path.c_str(), argv.data(), envp.data());
}

void HostProcess::writeStandardOutput(std::string_view bytes) { writeAll(STDOUT_FILENO, bytes); }

void HostProcess::writeStandardError(std::string_view bytes) { writeAll(STDERR_FILENO, bytes); }
