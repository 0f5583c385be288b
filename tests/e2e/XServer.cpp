/*
 * Runs a private Xvfb and its client programs as child processes. The constructor starts the
 * server and blocks until its display number arrives through a pipe; every later child gets that
 * number as DISPLAY. Both public ways of running a client go through spawn: start records the pid
 * for the destructor to end, while output reads the client's standard output through a pipe and
 * reaps it itself. Waits for pipe data share one pattern, a steady-clock deadline polled in short
 * slices.
 */
#include "tests/e2e/XServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;
constexpr int PollSliceMs = 100;

// Reads errno when it throws, so it must directly follow the call that failed.
[[noreturn]] void failSystem(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string_view rest(path);
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::filesystem::path folder(std::string(rest.substr(0, colon)));
        if (::access((folder / program).c_str(), X_OK) == 0) return true;
        // With "/usr/bin:/bin" the colon is at 8: /usr/bin is tried, nine characters are dropped,
        // and /bin is then the last entry, with no colon after it.
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}

// The timeout for one poll: 250 ms left gives 100, 40 ms left gives 40, and a passed deadline
// gives 0, so that poll returns at once. It is never negative, which poll would take as waiting
// without end.
int remainingMs(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, PollSliceMs));
}

void endProcess(pid_t pid) {
    // To kill, 0 and negative numbers mean process groups or every process it may signal, so a
    // server that was never started or is already ended must stop here.
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    int status = 0;
    // Reaps the child so that no zombie stays; a signal that interrupts the wait only repeats it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}
}  // namespace

bool XServer::available(const std::vector<std::string>& programs) {
    if (!onPath("Xvfb")) return false;
    for (const auto& program : programs) {
        if (!onPath(program)) return false;
    }
    return true;
}

XServer::XServer(int width, int height) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) failSystem("pipe2");
    // The server writes its display number on this descriptor once it takes connections; the
    // copy, without close-on-exec, is the one it inherits.
    const int readyFd = ::fcntl(pipeFds[1], F_DUPFD, 10);
    ::close(pipeFds[1]);
    server_ =
        spawn({"Xvfb", "-displayfd", std::to_string(readyFd), "-screen", "0",
               std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
              {}, -1);
    ::close(readyFd);
    std::string number;
    const auto deadline = Clock::now() + Timeout;
    // The number may come in pieces, so only the newline proves it whole. As this process has
    // closed its own write ends, an Xvfb that dies early gives end of file and leaves the loop
    // before the deadline.
    while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
        pollfd entry{pipeFds[0], POLLIN, 0};
        if (::poll(&entry, 1, remainingMs(deadline)) <= 0) continue;
        char buffer[32];
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        number.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeFds[0]);
    if (number.find('\n') == std::string::npos) {
        endProcess(server_);
        throw std::runtime_error("Xvfb did not come up");
    }
    // "99\n" becomes ":99".
    display_ = ":" + number.substr(0, number.find('\n'));
}

XServer::~XServer() {
    for (const pid_t client : clients_) endProcess(client);
    endProcess(server_);
}

pid_t XServer::spawn(const std::vector<std::string>& argv,
                     const std::vector<std::pair<std::string, std::string>>& environment,
                     int outFd) {
    std::vector<std::string> envStrings;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const auto name = text.substr(0, text.find('='));
        // The test's own DISPLAY is always dropped, so no child can reach the display the test was
        // run from. While the server itself is started, display_ is still empty and none is set.
        bool replaced = name == "DISPLAY";
        for (const auto& [set, value] : environment) replaced = replaced || set == name;
        if (!replaced) envStrings.emplace_back(text);
    }
    if (!display_.empty()) envStrings.push_back("DISPLAY=" + display_);
    for (const auto& [name, value] : environment) envStrings.push_back(name + '=' += value);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    argp.reserve(args.size() + 1);
    for (auto& text : args) argp.push_back(text.data());
    argp.push_back(nullptr);
    std::vector<char*> envp;
    envp.reserve(envStrings.size() + 1);
    // These pointers are taken only once envStrings is complete, since a later push_back could
    // move the strings.
    for (auto& text : envStrings) envp.push_back(text.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (outFd >= 0) {
        // The copy made by dup2 lacks close-on-exec, so it survives into the program although the
        // pipe's own descriptors do not.
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    // The clients' chatter about fonts and extensions is of no use to the test.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int error = ::posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        // posix_spawnp returns its error number instead of setting errno, where failSystem looks
        // for it.
        errno = error;
        failSystem(("cannot start " + argv.front()).c_str());
    }
    return pid;
}

pid_t XServer::start(const std::vector<std::string>& argv,
                     const std::vector<std::pair<std::string, std::string>>& environment) {
    const pid_t pid = spawn(argv, environment, -1);
    clients_.push_back(pid);
    return pid;
}

std::string XServer::output(const std::vector<std::string>& argv) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) failSystem("pipe2");
    const pid_t pid = spawn(argv, {}, pipeFds[1]);
    ::close(pipeFds[1]);
    std::string bytes;
    bool ended = false;
    const auto deadline = Clock::now() + Timeout;
    // Reads to end of file before waiting for the exit: a client that writes more than the pipe
    // holds would otherwise block and never end.
    while (!ended && Clock::now() < deadline) {
        pollfd entry{pipeFds[0], POLLIN, 0};
        if (::poll(&entry, 1, remainingMs(deadline)) <= 0) continue;
        char buffer[65536];
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got > 0) {
            bytes.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            ended = true;
        }
    }
    ::close(pipeFds[0]);
    if (!ended) {
        endProcess(pid);
        throw std::runtime_error(argv.front() + " did not end");
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(argv.front() + " failed");
    }
    return bytes;
}

bool XServer::running(pid_t pid) {
    int status = 0;
    // Zero means the child exists and has not ended. The call that finds it ended also reaps it;
    // later calls get -1, which is false too.
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

void XServer::kill() {
    endProcess(server_);
    // The pid is reaped and may be given to another process, so the destructor must not signal it
    // again.
    server_ = -1;
}
