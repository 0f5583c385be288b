#include "console/host/HostTerminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <iterator>
#include <string_view>

#include "console/MonotonicClock.h"
#include "console/Units.h"
#include "console/host/JobControl.h"
#include "console/host/StandardDescriptors.h"

namespace {
// Automatic margins off (a glyph in the last column must not scroll the window), cursor hidden,
// colours reset, ASCII chosen as the character set (a program before may have left the line-drawing
// set on), screen cleared. The main screen stays: the last screen must outlive the program.
constexpr std::string_view EnterSequence = "\x1b[?7l\x1b[?25l\x1b[0m\x1b(B\x1b[H\x1b[2J";
// ASCII again too: an end in the middle of a frame may come while the line-drawing set is on.
constexpr std::string_view RestoreSequence = "\x1b[?7h\x1b[?25h\x1b[0m\x1b(B";
constexpr TerminalSize FallbackSize{25, 80};
constexpr std::size_t ReadChunk = 4096;
constexpr const char* ForceUtf8Variable = "ELEPHANT_UTF8";
// How long a write still waits for room once an end has been requested, and what a signal
// handler waits at most: the terminal may be slow, or may never read again.
constexpr std::int64_t EndGraceNs = 200 * NanosecondsPerMillisecond;
constexpr std::int64_t NoDeadline = INT64_MAX;
// A pseudo-terminal does not always wake a writer when room appears (its reader's line discipline
// taking bytes from the queue makes room without a wake-up), so a wait for room tries again after
// this long at most.
constexpr std::int64_t RoomRetryNs = 50 * NanosecondsPerMillisecond;

// Everything the signal handlers touch: plain values and lock-free atomics, set up before the
// handlers are installed.
int inFd = -1;
int outFd = -1;
bool ownsIn = false;
bool ownsOut = false;
// A shared output is made non-blocking only while the program owns the terminal; its flags as
// they were are put back with the modes.
bool toggleNonBlocking = false;
int outFlagsFound = 0;
bool terminal = false;
int wakeRead = -1;
volatile int wakeWrite = -1;
// A write drained the wake pipe while it waited: the next input wait must not sleep.
bool wakeTaken = false;
// Where the standard error goes while the game owns the screen, to be shown after the restore.
int keptStderr = -1;
int savedStderr = -1;
bool redirectStderr = false;
bool inputGone = false;
// A write gave up on the terminal: later writes do not wait, and the restore drops what the
// terminal has not taken so that its own sequence goes out.
std::atomic<bool> outputStuck{false};
HostTerminal::EndHooks endHooks{};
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

std::int64_t monotonicNs() noexcept {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * NanosecondsPerSecond + now.tv_nsec;
}

bool endRequested() noexcept { return endHooks.requested != nullptr && endHooks.requested(); }

void reportGone() noexcept {
    if (endHooks.terminalGone != nullptr) endHooks.terminalGone();
}

// Who writes: the program's thread waits for room for as long as the terminal may take it and
// wakes for signals; a signal handler waits EndGraceNs at most; a last try does not wait at all.
enum class Writer { Program, Handler, LastTry };

// Waits until the terminal has room, a signal wakes the program's thread, RoomRetryNs have passed
// or the deadline has; false at the deadline.
bool waitForRoom(std::int64_t deadlineNs, Writer writer) noexcept {
    pollfd fds[2] = {{outFd, POLLOUT, 0}, {writer == Writer::Program ? wakeRead : -1, POLLIN, 0}};
    std::int64_t wait = RoomRetryNs;
    if (deadlineNs != NoDeadline) {
        const std::int64_t left = deadlineNs - monotonicNs();
        if (left <= 0) return false;
        wait = std::min(wait, left);
    }
    // poll rather than ppoll: this runs in signal handlers too.
    ::poll(fds, 2,
           static_cast<int>((wait + NanosecondsPerMillisecond - 1) / NanosecondsPerMillisecond));
    if (fds[1].revents & POLLIN) {
        char drain[64];
        while (::read(wakeRead, drain, sizeof drain) > 0) {
        }
        wakeTaken = true;
    }
    return true;
}

// Sends the bytes as the terminal takes them; false when some were dropped, because the terminal
// is gone or because it took nothing until waiting had to end.
bool writeAll(std::string_view bytes, Writer writer) noexcept {
    std::int64_t deadline = NoDeadline;
    if (writer == Writer::Handler) deadline = monotonicNs() + EndGraceNs;
    if (writer == Writer::LastTry) deadline = 0;
    while (!bytes.empty()) {
        const ssize_t n = ::write(outFd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (outputStuck.load()) return false;
            if (deadline == NoDeadline && endRequested()) deadline = monotonicNs() + EndGraceNs;
            if (!waitForRoom(deadline, writer)) {
                outputStuck.store(true);
                return false;
            }
            continue;
        }
        // The terminal is gone (EIO after a hang-up): nothing to show the bytes on, nobody to
        // play for.
        if (writer == Writer::Program) reportGone();
        return false;
    }
    return true;
}

void setNonBlocking(bool on) noexcept {
    if (toggleNonBlocking) ::fcntl(outFd, F_SETFL, on ? outFlagsFound | O_NONBLOCK : outFlagsFound);
}

// What was written to the standard error while the game owned the screen, now that the terminal is
// given back: copied out and forgotten. Only calls that are safe in a signal handler.
void showKeptStderr() noexcept {
    if (::lseek(keptStderr, 0, SEEK_SET) != 0) return;
    char buffer[4096];
    for (ssize_t n; (n = ::read(keptStderr, buffer, sizeof buffer)) > 0;) {
        for (ssize_t done = 0; done < n;) {
            const ssize_t written = ::write(STDERR_FILENO, buffer + done, n - done);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return;
            done += written;
        }
    }
    if (::ftruncate(keptStderr, 0) == 0) ::lseek(keptStderr, 0, SEEK_SET);
}

void enterNow(Writer writer) noexcept {
    if (!terminal || !modesKnown) return;
    outputStuck.store(false);
    setNonBlocking(true);
    ::tcsetattr(inFd, TCSADRAIN, &programModes);
    writeAll(EnterSequence, writer);
    if (redirectStderr) ::dup2(keptStderr, STDERR_FILENO);
    active.store(true);
}

// Holds SIGTTOU off while it lives. The terminal may be given back from the background: the shell
// takes the terminal back as soon as any process of the job stops (a wrapper that runs the game as
// its child stops first), and a termination may reach a job that the shell holds in the
// background. A mode change from there would stop the program until the job is brought back,
// in the middle of the restore; held off, it is allowed.
class BackgroundAllowed {
  public:
    BackgroundAllowed() noexcept {
        sigset_t ttou;
        sigemptyset(&ttou);
        sigaddset(&ttou, SIGTTOU);
        ::sigprocmask(SIG_BLOCK, &ttou, &previous_);
    }
    ~BackgroundAllowed() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    BackgroundAllowed(const BackgroundAllowed&) = delete;
    BackgroundAllowed& operator=(const BackgroundAllowed&) = delete;

  private:
    sigset_t previous_{};
};

void restoreNow(Writer writer) noexcept {
    if (!active.exchange(false)) return;
    const BackgroundAllowed allowed;
    if (redirectStderr) ::dup2(savedStderr, STDERR_FILENO);
    const bool stuck = outputStuck.load() || !writeAll(RestoreSequence, writer);
    if (stuck) {
        // The terminal takes nothing: what it has not read yet of the frames is dropped, so that
        // the sequence that gives the cursor and the margins back is the next thing it reads.
        ::tcflush(outFd, TCOFLUSH);
        outputStuck.store(false);
        writeAll(RestoreSequence, Writer::LastTry);
    }
    // Draining output that the terminal does not read would wait for ever.
    ::tcsetattr(inFd, stuck ? TCSANOW : TCSADRAIN, &foundModes);
    setNonBlocking(false);
    if (redirectStderr) showKeptStderr();
}

// The handler, with the signals it holds off while it runs.
void setHandler(int signal, void (*handler)(int),
                std::initializer_list<int> heldOff = {}) noexcept {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int held : heldOff) sigaddset(&action.sa_mask, held);
    ::sigaction(signal, &action, nullptr);
}

bool isPending(int signal) noexcept {
    sigset_t pending;
    sigemptyset(&pending);
    return ::sigpending(&pending) == 0 && sigismember(&pending, signal) == 1;
}

void onResize(int) {
    sizeStale.store(true);
    redraw.store(true);
    HostTerminal::wakeFromSignal();
}

void onSuspend(int signal);
void onContinue(int signal);

// A continue waits until the suspension has given the terminal back and a suspension until a
// continue has taken it again: the two never run nested, so that a continue always ends in
// program mode.
void takeSuspension() noexcept { setHandler(SIGTSTP, onSuspend, {SIGCONT}); }
void takeContinue() noexcept { setHandler(SIGCONT, onContinue, {SIGTSTP}); }

// Gives the terminal back, then stops as the default action would; runs on after the continue.
// Where nobody could resume the program the stop is not taken at all: the kernel would discard it
// anyway, and the game goes on as if the key had not been pressed.
void onSuspend(int signal) {
    const int savedErrno = errno;
    if (!JobControl::stopCanBeResumed()) {
        errno = savedErrno;
        return;
    }
    restoreNow(Writer::Handler);
    // A continue sent while the terminal was being given back (fg typed at once) has resumed the
    // job already: a stop now would not be resumed by anybody.
    if (!isPending(SIGCONT)) {
        setHandler(signal, SIG_DFL);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signal);
        ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
        ::raise(signal);
        takeSuspension();
    }
    errno = savedErrno;
}

// Back from a stop, whoever sent it: program mode again and the whole grid redrawn. In the
// background (a bg) the mode change stops the program until the shell brings it to the
// foreground, as for any program that takes the terminal.
void onContinue(int) {
    const int savedErrno = errno;
    if (wanted.load()) enterNow(Writer::Handler);
    sizeStale.store(true);
    redraw.store(true);
    HostTerminal::wakeFromSignal();
    errno = savedErrno;
}

timespec timeoutUntil(std::int64_t deadlineNs, std::int64_t nowNs) {
    std::int64_t remaining = 0;
    if (deadlineNs > nowNs) {
        if (__builtin_sub_overflow(deadlineNs, nowNs, &remaining)) remaining = INT64_MAX;
    }
    return timespec{static_cast<time_t>(remaining / NanosecondsPerSecond),
                    static_cast<long>(remaining % NanosecondsPerSecond)};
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

HostTerminal::HostTerminal(const MonotonicClock& clock, TerminalDevice device)
    : clock_(clock), charset_(charsetOfEnvironment()) {
    open(device);
}

HostTerminal::HostTerminal(const MonotonicClock& clock, int terminalFd)
    : clock_(clock), charset_(charsetOfEnvironment()) {
    open(TerminalDevice::shared(terminalFd));
}

void HostTerminal::open(TerminalDevice device) {
    inFd = device.input;
    outFd = device.output;
    ownsIn = device.ownsInput;
    ownsOut = device.ownsOutput;
    inputGone = false;
    redraw.store(false);
    terminal = ::isatty(inFd) && ::isatty(outFd);
    outputStuck.store(false);
    wakeTaken = false;
    const int flags = ::fcntl(outFd, F_GETFL);
    toggleNonBlocking = !ownsOut && flags >= 0 && (flags & O_NONBLOCK) == 0;
    outFlagsFound = flags;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) == 0) {
        wakeRead = StandardDescriptors::aboveStandard(pipeFds[0]);
        wakeWrite = StandardDescriptors::aboveStandard(pipeFds[1]);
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
    // A standard error on a terminal would write over the screen (the same device, or the one the
    // game reaches through /dev/tty when its own descriptors are redirected): it is kept aside
    // while the game owns the screen and shown after the restore, so nothing is lost. A closed
    // standard error stays closed: there is nothing to keep.
    redirectStderr = terminal && ::isatty(STDERR_FILENO) == 1;
    if (redirectStderr) {
        keptStderr =
            StandardDescriptors::aboveStandard(::memfd_create("elephant-stderr", MFD_CLOEXEC));
        savedStderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, StandardDescriptors::FirstFree);
        redirectStderr = keptStderr >= 0 && savedStderr >= 0;
    }
    for (std::size_t i = 0; i < std::size(OwnSignals); ++i) {
        ::sigaction(OwnSignals[i], nullptr, &foundActions[i]);
    }
    setHandler(SIGWINCH, onResize);
    takeSuspension();
    takeContinue();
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
    for (int fd : {write, wakeRead, keptStderr, savedStderr}) {
        if (fd >= 0) ::close(fd);
    }
    wakeRead = keptStderr = savedStderr = -1;
    if (ownsOut) ::close(outFd);
    if (ownsIn && inFd != outFd) ::close(inFd);
    inFd = outFd = -1;
    terminal = modesKnown = redirectStderr = ownsIn = ownsOut = toggleNonBlocking = false;
    endHooks = {};
}

void HostTerminal::enterProgramMode() {
    wanted.store(true);
    enterNow(Writer::Program);
}

void HostTerminal::restore() {
    const int savedErrno = errno;
    wanted.store(false);
    restoreNow(Writer::Program);
    errno = savedErrno;
}

void HostTerminal::write(std::string_view bytes) { writeAll(bytes, Writer::Program); }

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
    const std::int64_t now = clock_.nowNs();
    // Only a wait takes the wakes: a look at what is there already leaves them for the wait that
    // follows it, which then ends at once. Taken there, a wake that came after the caller last
    // looked at the marks would be lost, and the wait would sleep through the request it brought.
    const bool waits = deadlineNs > now;
    // A wake that a write took already ends this wait before it starts.
    const timespec timeout = wakeTaken ? timespec{} : timeoutUntil(deadlineNs, now);
    if (waits) wakeTaken = false;
    std::string bytes;
    if (::ppoll(fds, 2, &timeout, nullptr) <= 0) return bytes;  // the deadline, or a signal
    if (waits && (fds[1].revents & POLLIN)) {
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
            // End of input or a hung-up terminal: stop polling it, or every wait would spin,
            // and end as a hang-up would: there is nobody left to play.
            inputGone = true;
            reportGone();
        }
    }
    if ((fds[0].revents & POLLNVAL) && !inputGone) {
        inputGone = true;
        reportGone();
    }
    return bytes;
}

bool HostTerminal::isTerminal() const { return terminal; }

void HostTerminal::setEndHooks(EndHooks hooks) { endHooks = hooks; }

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
    restoreNow(Writer::Handler);
    errno = savedErrno;
}
