#include "console/host/HostTerminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <string_view>

#include "console/MonotonicClock.h"

namespace {
// Automatic margins off (a glyph in the last column must not scroll the window), cursor hidden,
// colours reset, ASCII chosen as the character set (a program before may have left the line-drawing
// set on), screen cleared. The main screen stays: the last screen must outlive the program.
constexpr std::string_view EnterSequence = "\x1b[?7l\x1b[?25l\x1b[0m\x1b(B\x1b[H\x1b[2J";
// ASCII again too: an end in the middle of a frame may come while the line-drawing set is on.
constexpr std::string_view RestoreSequence = "\x1b[?7h\x1b[?25h\x1b[0m\x1b(B";
constexpr TerminalSize FallbackSize{25, 80};
constexpr std::size_t ReadChunk = 4096;
constexpr std::int64_t NsPerSecond = 1'000'000'000;
constexpr const char* ForceUtf8Variable = "ELEPHANT_UTF8";

// Everything the signal handlers touch: plain values and lock-free atomics, set up before the
// handlers are installed.
int inFd = -1;
int outFd = -1;
bool ownsFd = false;
bool terminal = false;
int wakeRead = -1;
volatile int wakeWrite = -1;
int devNull = -1;
int savedStderr = -1;
bool redirectStderr = false;
bool inputGone = false;
termios foundModes{};
termios programModes{};
bool modesKnown = false;
// The program has asked for program mode and not yet given the terminal back.
std::atomic<bool> wanted{false};
// The terminal is in program mode now (not while suspended).
std::atomic<bool> active{false};
std::atomic<bool> redraw{false};
// The window's size is asked of the terminal only after a resize or a return from suspension,
// not at every presentation.
std::atomic<bool> sizeStale{true};
TerminalSize knownSize{};

constexpr int OwnSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};
struct sigaction foundActions[std::size(OwnSignals)];
bool handlersInstalled = false;

void writeAll(int fd, std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd out{fd, POLLOUT, 0};
            ::poll(&out, 1, -1);
        } else {
            return;  // the terminal is gone; nothing to show the bytes on
        }
    }
}

void enterNow() noexcept {
    if (!terminal || !modesKnown) return;
    ::tcsetattr(inFd, TCSADRAIN, &programModes);
    writeAll(outFd, EnterSequence);
    if (redirectStderr) ::dup2(devNull, STDERR_FILENO);
    active.store(true);
}

void restoreNow() noexcept {
    if (!active.exchange(false)) return;
    if (redirectStderr) ::dup2(savedStderr, STDERR_FILENO);
    writeAll(outFd, RestoreSequence);
    ::tcsetattr(inFd, TCSADRAIN, &foundModes);
}

void setHandler(int signal, void (*handler)(int)) noexcept {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

void onResize(int) {
    sizeStale.store(true);
    redraw.store(true);
    HostTerminal::wakeFromSignal();
}

// Gives the terminal back, then stops as the default action would; runs on after the continue.
void onSuspend(int signal) {
    const int savedErrno = errno;
    restoreNow();
    setHandler(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    setHandler(signal, onSuspend);
    errno = savedErrno;
}

// Back from a stop, whoever sent it: program mode again and the whole grid redrawn.
void onContinue(int) {
    const int savedErrno = errno;
    if (wanted.load()) enterNow();
    sizeStale.store(true);
    redraw.store(true);
    HostTerminal::wakeFromSignal();
    errno = savedErrno;
}

// True when the standard error is this very terminal, where its text would land on the grid.
bool stderrIsTerminal(int fd) {
    struct stat ours {};
    struct stat err {};
    if (::fstat(fd, &ours) != 0 || ::fstat(STDERR_FILENO, &err) != 0) return false;
    return S_ISCHR(ours.st_mode) && S_ISCHR(err.st_mode) && ours.st_rdev == err.st_rdev;
}

timespec timeoutUntil(std::int64_t deadlineNs, std::int64_t nowNs) {
    std::int64_t remaining = 0;
    if (deadlineNs > nowNs) {
        if (__builtin_sub_overflow(deadlineNs, nowNs, &remaining)) remaining = INT64_MAX;
    }
    return timespec{static_cast<time_t>(remaining / NsPerSecond),
                    static_cast<long>(remaining % NsPerSecond)};
}

// The locale named by the environment, asked for its character set without making it the program's
// own: nothing else in the program is to read or write text by the locale.
TerminalCharset charsetOfEnvironment() {
    const char* codeset = nullptr;
    const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale != static_cast<locale_t>(nullptr)) codeset = ::nl_langinfo_l(CODESET, locale);
    const TerminalCharset charset =
        HostTerminal::chooseCharset(std::getenv(ForceUtf8Variable), codeset);
    if (locale != static_cast<locale_t>(nullptr)) ::freelocale(locale);
    return charset;
}
}  // namespace

TerminalCharset HostTerminal::chooseCharset(const char* forced, const char* codeset) {
    if (forced != nullptr && std::string_view(forced) == "1") return TerminalCharset::Utf8;
    if (forced != nullptr && std::string_view(forced) == "0") {
        return TerminalCharset::AsciiWithLineDrawing;
    }
    // A locale that cannot be loaded is the C locale, whose character set is ASCII.
    if (codeset != nullptr &&
        (::strcasecmp(codeset, "UTF-8") == 0 || ::strcasecmp(codeset, "UTF8") == 0)) {
        return TerminalCharset::Utf8;
    }
    return TerminalCharset::AsciiWithLineDrawing;
}

HostTerminal::HostTerminal(const MonotonicClock& clock)
    : clock_(clock), charset_(charsetOfEnvironment()) {
    if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
        open(STDIN_FILENO, STDOUT_FILENO, false);
        return;
    }
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        open(fd, fd, true);
    } else {
        open(STDIN_FILENO, STDOUT_FILENO, false);
    }
}

HostTerminal::HostTerminal(const MonotonicClock& clock, int terminalFd)
    : clock_(clock), charset_(charsetOfEnvironment()) {
    open(terminalFd, terminalFd, false);
}

void HostTerminal::open(int in, int out, bool owns) {
    inFd = in;
    outFd = out;
    ownsFd = owns;
    inputGone = false;
    redraw.store(false);
    terminal = ::isatty(in) && ::isatty(out);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) == 0) {
        wakeRead = pipeFds[0];
        wakeWrite = pipeFds[1];
    }
    modesKnown = terminal && ::tcgetattr(inFd, &foundModes) == 0;
    if (modesKnown) {
        programModes = foundModes;
        // No echo and no line editing; ISIG stays so Ctrl-C and Ctrl-Z raise their signals.
        programModes.c_lflag &= ~(ECHO | ICANON | IEXTEN);
        // Keys arrive as typed: no flow control eating Ctrl-S and Ctrl-Q, Enter stays code 13, and
        // no upper-case letter of a key sequence (the A of an arrow) turned into lower case.
        programModes.c_iflag &= ~(IXON | ICRNL | INLCR | IGNCR | ISTRIP | IUCLC);
        // The bytes reach the terminal as written: no output processing (upper-casing, CR and NL
        // mapping, fill characters) may alter an escape sequence or a UTF-8 glyph. Nothing the
        // program writes in this mode relies on the line end becoming CR LF.
        programModes.c_oflag &= ~OPOST;
        // Reads never block; readInput waits in ppoll instead.
        programModes.c_cc[VMIN] = 0;
        programModes.c_cc[VTIME] = 0;
    }
    redirectStderr = terminal && stderrIsTerminal(outFd);
    if (redirectStderr) {
        devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        savedStderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        redirectStderr = devNull >= 0 && savedStderr >= 0;
    }
    for (std::size_t i = 0; i < std::size(OwnSignals); ++i) {
        ::sigaction(OwnSignals[i], nullptr, &foundActions[i]);
    }
    setHandler(SIGWINCH, onResize);
    setHandler(SIGTSTP, onSuspend);
    setHandler(SIGCONT, onContinue);
    handlersInstalled = true;
}

HostTerminal::~HostTerminal() {
    restore();
    if (handlersInstalled) {
        for (std::size_t i = 0; i < std::size(OwnSignals); ++i) {
            ::sigaction(OwnSignals[i], &foundActions[i], nullptr);
        }
        handlersInstalled = false;
    }
    const int write = wakeWrite;
    wakeWrite = -1;
    for (int fd : {write, wakeRead, devNull, savedStderr}) {
        if (fd >= 0) ::close(fd);
    }
    wakeRead = devNull = savedStderr = -1;
    if (ownsFd) ::close(inFd);
    inFd = outFd = -1;
    terminal = modesKnown = redirectStderr = ownsFd = false;
}

void HostTerminal::enterProgramMode() {
    wanted.store(true);
    enterNow();
}

void HostTerminal::restore() { restoreFromSignal(); }

void HostTerminal::write(std::string_view bytes) { writeAll(outFd, bytes); }

TerminalSize HostTerminal::size() {
    if (!sizeStale.exchange(false)) return knownSize;
    winsize window{};
    if (::ioctl(outFd, TIOCGWINSZ, &window) != 0 || window.ws_row == 0 || window.ws_col == 0) {
        knownSize = FallbackSize;
    } else {
        knownSize = TerminalSize{window.ws_row, window.ws_col};
    }
    return knownSize;
}

TerminalCharset HostTerminal::charset() const { return charset_; }

bool HostTerminal::takeRedrawRequest() { return redraw.exchange(false); }

std::string HostTerminal::readInput(std::int64_t deadlineNs) {
    pollfd fds[2] = {{inputGone ? -1 : inFd, POLLIN, 0}, {wakeRead, POLLIN, 0}};
    const timespec timeout = timeoutUntil(deadlineNs, clock_.nowNs());
    std::string bytes;
    if (::ppoll(fds, 2, &timeout, nullptr) <= 0) return bytes;  // the deadline, or a signal
    if (fds[1].revents & POLLIN) {
        char drain[64];
        while (::read(wakeRead, drain, sizeof drain) > 0) {
        }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        char buffer[ReadChunk];
        const ssize_t n = ::read(inFd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.assign(buffer, static_cast<std::size_t>(n));
        } else if ((n == 0 && (!terminal || (fds[0].revents & POLLHUP))) ||
                   (n < 0 && errno != EINTR && errno != EAGAIN)) {
            // End of input or a hung-up terminal: stop polling it, or every wait would spin.
            inputGone = true;
        }
    }
    if (fds[0].revents & POLLNVAL) inputGone = true;
    return bytes;
}

bool HostTerminal::isTerminal() const { return terminal; }

void HostTerminal::wakeFromSignal() noexcept {
    const int savedErrno = errno;
    const int fd = wakeWrite;
    if (fd >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

void HostTerminal::restoreFromSignal() noexcept {
    const int savedErrno = errno;
    wanted.store(false);
    restoreNow();
    errno = savedErrno;
}
