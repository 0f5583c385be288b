/*
 * Runs the game as a child process and lets a test watch it through its wait status, its output
 * files and its picture file. The constructor forks and executes the program. After that,
 * running() is the one place that asks for the child's status; it keeps the answer in status_, and
 * signalling, waiting and destruction all go through it. Waits are polls made by eventually(), so
 * a child that hangs costs a timeout and not a stuck test.
 */
#include "tests/e2e/WindowSession.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "tests/support/PamImage.h"

extern char** environ;

namespace {
constexpr std::chrono::milliseconds LookAgain{5};
constexpr const char* OutputFile = "window-session.out";
constexpr const char* ErrorFile = "window-session.err";
// Cleared unless the test sets them, so that the test's own desktop never receives the window.
constexpr const char* DisplayVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
constexpr const char* SessionBus = "DBUS_SESSION_BUS_ADDRESS";
constexpr const char* NoBus = "unix:path=/nonexistent/elephant-test-bus";

// A file that cannot be opened gives an empty string, just as an empty file does, so callers may
// poll before the child has created it.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Inherited entries come first, less those cleared or replaced, then the test's own, then the
// defaults for sound and bus where the test set none. Dropping the inherited entry keeps an old
// value from standing beside the new one.
std::vector<std::string> environmentFor(
    const std::vector<std::pair<std::string, std::string>>& set) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const char* cleared : DisplayVariables) replaced = replaced || name == cleared;
        for (const auto& [setName, value] : set) replaced = replaced || name == setName;
        // The sound stays silent in tests unless one asks for it.
        replaced = replaced || name == "SDL_AUDIODRIVER" || name == SessionBus;
        if (!replaced) entries.push_back(text);
    }
    bool audioSet = false;
    bool busSet = false;
    for (const auto& [name, value] : set) {
        entries.push_back(std::string(name).append("=").append(value));
        audioSet = audioSet || name == "SDL_AUDIODRIVER";
        busSet = busSet || name == SessionBus;
    }
    if (!audioSet) entries.emplace_back("SDL_AUDIODRIVER=dummy");
    // The test's display has no message bus: an address where none answers keeps the D-Bus
    // library, which SDL asks for an input method, from trying to launch one for it.
    if (!busSet) entries.push_back(std::string(SessionBus).append("=").append(NoBus));
    return entries;
}
}  // namespace

std::vector<std::pair<std::string, std::string>> WindowSession::offscreen(
    const std::filesystem::path& directory) {
    return {{"SDL_VIDEODRIVER", "offscreen"},
            {"ELEPHANT_WINDOW_DUMP", (directory / PictureFile).string()}};
}

WindowSession::WindowSession(Options options) : directory_(options.workingDirectory) {
    std::vector<std::string> args{ELEPHANT_BINARY};
    args.insert(args.end(), options.arguments.begin(), options.arguments.end());
    std::vector<std::string> env = environmentFor(options.environment);
    // The pointers in argv and envp refer into args and env, which must not change from here on.
    // All of it is built before the fork, because allocating in the child of a threaded process
    // could deadlock.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    envp.reserve(env.size() + 1);
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string out = (directory_ / OutputFile).string();
    const std::string err = (directory_ / ErrorFile).string();
    const std::string cwd = directory_.string();

    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        // Opened before the chdir, so a relative directory still resolves against the test's own
        // working directory. Output left by an earlier session in the same directory is truncated.
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // _exit skips the exit handlers and stream buffers copied from the test process. A failed
        // setup or exec therefore reaches the test as exit status 127, through waitExit, and not
        // as an exception.
        if (in < 0 || o < 0 || e < 0 || ::dup2(in, 0) < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0 ||
            ::chdir(cwd.c_str()) != 0) {
            ::_exit(127);
        }
        // The program is started with the three standard descriptors and no other, as a shell
        // would start it, so that a test can tell what it hands on.
        ::closefrom(3);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
}

WindowSession::~WindowSession() {
    if (running()) {
        ::kill(pid_, SIGKILL);
        // Collects the killed child, so that no zombie is left behind.
        waitExit();
    }
}

// Once waitpid has collected the child, its pid may be given to another process. The status is
// therefore stored, and later calls answer from it without asking again.
bool WindowSession::running() {
    if (status_) return false;
    int status = 0;
    const pid_t got = ::waitpid(pid_, &status, WNOHANG);
    if (got == pid_) status_ = status;
    return !status_;
}

void WindowSession::signal(int number) {
    if (running()) ::kill(pid_, number);
}

std::optional<int> WindowSession::waitExit(std::chrono::milliseconds timeout) {
    // The result can be ignored: the running() call that sees the end fills status_, which is
    // still empty after a timeout.
    eventually([this] { return !running(); }, timeout);
    return status_;
}

std::string WindowSession::standardOutput() const { return readFile(directory_ / OutputFile); }
std::string WindowSession::standardError() const { return readFile(directory_ / ErrorFile); }

std::optional<RgbaImage> WindowSession::picture() const {
    return PamImage::read(directory_ / PictureFile);
}

bool WindowSession::waitForPicture(const std::function<bool(const RgbaImage&)>& condition,
                                   std::chrono::milliseconds timeout) {
    bool ended = false;
    const bool met = eventually(
        [&] {
            // The picture is looked at before the program's end, so a matching one counts even if
            // the program has just ended. Returning ended stops the wait early, and the flag tells
            // that stop from a match.
            const std::optional<RgbaImage> shown = picture();
            if (shown && condition(*shown)) return true;
            ended = !running();
            return ended;
        },
        timeout);
    return met && !ended;
}

// The condition is tried at least once, even with a zero timeout. The deadline is checked only
// after a failed try, so the wait can overrun it by one sleep and the time the condition takes.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = WindowSession::Clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (WindowSession::Clock::now() > deadline) return false;
        std::this_thread::sleep_for(LookAgain);
    }
}
