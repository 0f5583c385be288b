/*
 * Runs a program on a pseudo-terminal so that a test can type to it, read back what it drew and
 * learn how it ended. The constructor forks a session leader, which forks the program and reports
 * its changes of state through a pipe. pump waits on the terminal and on that pipe, and feed hands
 * each chunk of output to the raw log, to the byte audit and to the libvterm emulator, whose cells
 * the screen queries read. Output therefore reaches the log and the screen only while a caller
 * waits through pump, as waitFor and waitExit do.
 */
#include "tests/e2e/PtySession.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "console/Cp437.h"

extern char** environ;

namespace {
constexpr unsigned char Escape = 0x1B;
constexpr unsigned char Bell = 0x07;
constexpr unsigned char Delete = 0x7F;
// Code points, not bytes: U+009B arrives as 0xC2 0x9B and is judged only once it is decoded.
constexpr char32_t FirstC1 = 0x80;
constexpr char32_t LastC1 = 0x9F;
constexpr std::size_t ReadChunk = 65536;
// What the master side's line discipline holds at most of the program's output (its buffer of
// 4096 bytes less one).
constexpr int MasterQueueBytes = 4095;
// What cellAt gives for a cell that nothing was written to.
constexpr std::uint8_t SpaceCode = 0x20;
// The grey of the PC's attribute 7 as terminals give it in RGB, and black.
constexpr int GreyIndex = 7;
constexpr int BlackIndex = 0;
// The bounds are inclusive and isGrey wants equal channels: 170,170,170 passes, 170,170,171 does
// not.
constexpr int GreyLow = 0xA0;
constexpr int GreyHigh = 0xC8;

// What the session leader reports about the program, one record per change.
struct StatusReport {
    // The record crosses the pipe as raw bytes. That works because both ends are forks of one
    // binary and the record is far smaller than PIPE_BUF, so it is written whole.
    enum Kind : int { Started, Stopped, Continued, Ended } kind;
    int value;  // the pid for Started, the wait status otherwise
};

std::string hexByte(unsigned char byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

// Takes the error from errno at the call, so a caller with a code of its own stores it there
// first, as the constructor does after a failed exec.
[[noreturn]] void failSystem(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// Continues after a short write and retries after an interrupted one; on any other error the rest
// is dropped and the caller is not told. It makes no call but write, so the forked children can
// use it before exec.
void writeAll(int fd, const void* data, std::size_t count) {
    const char* bytes = static_cast<const char*>(data);
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

// U+2554, for example, takes the three-byte branch and becomes 0xE2 0x95 0x94.
void appendUtf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

// A default colour is refused before its value is looked at: the program must have set the grey
// itself, by index or as RGB.
bool isGrey(const VTermColor& colour) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return false;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx == GreyIndex;
    const auto& rgb = colour.rgb;
    return rgb.red == rgb.green && rgb.green == rgb.blue && rgb.red >= GreyLow &&
           rgb.red <= GreyHigh;
}

// As with isGrey, a background that merely defaults to black does not count; ownColours asks for
// just that case.
bool isBlack(const VTermColor& colour) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return false;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx == BlackIndex;
    return colour.rgb.red == 0 && colour.rgb.green == 0 && colour.rgb.blue == 0;
}

// Everything the child needs, built before fork so that the child only makes system calls.
struct ChildPlan {
    // argv and envp point into the characters of these strings. Moving the whole plan keeps the
    // pointers good; copying it, or changing a string, would not.
    std::vector<std::string> argStrings;
    std::vector<std::string> envStrings;
    std::vector<char*> argv;
    std::vector<char*> envp;
    std::string directory;
    std::string standardError;
    bool leadsSession = false;
    int cpuSeconds = 0;
};

// The child gets the test's own environment with the caller's entries in place of those of the
// same name. Unless the caller names SDL_AUDIODRIVER, the dummy driver is chosen, so a run makes
// no sound.
ChildPlan makePlan(const PtyOptions& options) {
    ChildPlan plan;
    plan.argStrings.push_back(options.program);
    for (const auto& argument : options.arguments) plan.argStrings.push_back(argument);
    auto overrides = options.environment;
    bool audioSet = false;
    for (const auto& [name, value] : overrides) audioSet = audioSet || name == "SDL_AUDIODRIVER";
    if (!audioSet) overrides.emplace_back("SDL_AUDIODRIVER", "dummy");
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        // An entry without an equals sign counts as a name as a whole, since substr takes
        // everything when find gives npos.
        const auto name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const auto& override : overrides) replaced = replaced || override.first == name;
        // The inherited entry is left out, not just followed by the new one: a lookup that stops
        // at the first match would still find the old value.
        if (!replaced) plan.envStrings.emplace_back(text);
    }
    for (const auto& [name, value] : overrides)
        plan.envStrings.push_back(std::string(name).append("=").append(value));
    // Pointers are taken only now that both vectors have their final size. A growing vector moves
    // its strings, and the characters of a short string move with it.
    for (auto& text : plan.argStrings) plan.argv.push_back(text.data());
    plan.argv.push_back(nullptr);
    for (auto& text : plan.envStrings) plan.envp.push_back(text.data());
    plan.envp.push_back(nullptr);
    plan.directory = options.workingDirectory.string();
    plan.standardError = options.standardError.string();
    plan.leadsSession = options.leadsSession;
    plan.cpuSeconds = options.cpuSeconds;
    return plan;
}

// Runs in the forked program process: its own process group in the terminal's foreground (or a
// session of its own whose controlling terminal the terminal becomes, when slave is -1), the
// signals as a shell leaves them, the limits, then the program. Reports a failed exec through
// errorPipe.
[[noreturn]] void becomeProgram(const ChildPlan& plan, int slave, const char* slaveName,
                                int errorPipe) {
    // TIOCSCTTY needs a session leader without a terminal, hence setsid first. In the other branch
    // SIGTTOU is ignored because the process has just moved to a background group, and tcsetpgrp
    // from there would stop it.
    if (slave < 0) {
        ::setsid();
        slave = ::open(slaveName, O_RDWR);
        if (slave < 0 || ::ioctl(slave, TIOCSCTTY, 0) != 0) ::_exit(126);
    } else {
        ::signal(SIGTTOU, SIG_IGN);
        ::setpgid(0, 0);
        ::tcsetpgrp(slave, ::getpid());
    }
    // Ignored signals stay ignored across exec, so this also undoes the SIGTTOU set above and the
    // SIGHUP inherited from the session leader. For SIGKILL and SIGSTOP the call merely fails.
    for (int number = 1; number < NSIG; ++number) ::signal(number, SIG_DFL);
    // A program that crashes in a test leaves no core file.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (plan.cpuSeconds > 0) {
        // Only the soft limit is finite: passing it brings SIGXCPU, whose default action ends the
        // program and shows in the wait status. With cpuSeconds 0 the inherited limit stays.
        const rlimit cpu{static_cast<rlim_t>(plan.cpuSeconds), RLIM_INFINITY};
        ::setrlimit(RLIMIT_CPU, &cpu);
    }
    // The signal mask survives exec too, so one inherited from the test would keep signals from
    // the program.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::dup2(slave, STDIN_FILENO);
    ::dup2(slave, STDOUT_FILENO);
    ::dup2(slave, STDERR_FILENO);
    // The descriptor may itself be one of the three standard ones, and must then stay open.
    if (slave > STDERR_FILENO) ::close(slave);
    // Comes after the terminal was put on all three descriptors, so that the file replaces it on
    // standard error alone. It is opened before chdir: a relative path counts from the test's
    // directory, not the program's.
    if (!plan.standardError.empty()) {
        const int file = ::open(plan.standardError.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (file < 0) ::_exit(126);
        ::dup2(file, STDERR_FILENO);
        ::close(file);
    }
    if (!plan.directory.empty() && ::chdir(plan.directory.c_str()) != 0) {
        // Saved first because the write may change errno. A missing directory thus reaches the
        // constructor just as a failed exec does.
        const int error = errno;
        writeAll(errorPipe, &error, sizeof error);
        ::_exit(127);
    }
    ::execve(plan.argv[0], plan.argv.data(), plan.envp.data());
    // execve returns only when it failed.
    const int error = errno;
    writeAll(errorPipe, &error, sizeof error);
    ::_exit(127);
}

// Runs in the forked session leader, which plays the shell: it owns the terminal session so that
// the program's process group is not orphaned (job-control stops then work), and reports the
// program's pid and every change of its state through statusPipe. Where the program leads its own
// session, this process stays outside it, as a terminal window does, and only reports.
[[noreturn]] void becomeSessionLeader(const ChildPlan& plan, const char* slaveName, int master,
                                      int statusPipe, int errorPipe) {
    ::close(master);
    // Stays -1 when the program is to lead its own session, which tells becomeProgram to open the
    // terminal itself.
    int slave = -1;
    if (!plan.leadsSession) {
        ::setsid();
        // The two signals ignored below keep this process working: SIGTTOU because it is in the
        // background once the program has the terminal, SIGHUP because it must outlive a hang-up
        // to report how the program ended.
        slave = ::open(slaveName, O_RDWR);
        if (slave < 0 || ::ioctl(slave, TIOCSCTTY, 0) != 0) ::_exit(126);
        ::signal(SIGTTOU, SIG_IGN);
        ::signal(SIGHUP, SIG_IGN);
    }
    const pid_t program = ::fork();
    if (program == 0) {
        ::close(statusPipe);
        becomeProgram(plan, slave, slaveName, errorPipe);
    }
    ::close(errorPipe);
    // No record is sent here, so the constructor finds the status pipe at its end and pid_ still
    // unset.
    if (program < 0) ::_exit(125);
    // The program makes the same two calls for itself. Whichever side runs first, its group is in
    // the foreground before either goes on.
    if (slave >= 0) {
        ::setpgid(program, program);
        ::tcsetpgrp(slave, program);
        // The master must see the end of output once the program's own descriptors are closed.
        ::close(slave);
    }
    // Otherwise this process would hold the test's own output open for as long as the program
    // runs.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) ::close(fd);
    // Sent only after the terminal was handed over, so a known pid means that the foreground group
    // is set.
    StatusReport report{StatusReport::Started, program};
    writeAll(statusPipe, &report, sizeof report);
    for (;;) {
        int status = 0;
        // With these flags waitpid also returns when the program is stopped or continued, not only
        // when it ends.
        const pid_t got = ::waitpid(program, &status, WUNTRACED | WCONTINUED);
        if (got < 0) {
            if (errno == EINTR) continue;
            ::_exit(124);
        }
        if (WIFSTOPPED(status)) {
            report = {StatusReport::Stopped, status};
        } else if (WIFCONTINUED(status)) {
            report = {StatusReport::Continued, status};
        } else {
            // The last record: the leader exits right after it, which closes the pipe and lets
            // waitExit reap it without delay.
            report = {StatusReport::Ended, status};
            writeAll(statusPipe, &report, sizeof report);
            ::_exit(0);
        }
        writeAll(statusPipe, &report, sizeof report);
    }
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// OutputAudit

OutputAudit::OutputAudit(std::string allowedControls) : allowed_(std::move(allowedControls)) {}

// feed advances offset_ only after a byte is handled, so the number is that of the offending byte,
// counted from 0 over the whole output.
void OutputAudit::fault(const std::string& what) {
    faults_.push_back(what + " at byte " + std::to_string(offset_));
}

// Judges one byte outside escape sequences and decodes UTF-8 just far enough to find C1 controls.
// The partial character lives in members, so one split over two reads is still put together.
void OutputAudit::text(unsigned char byte) {
    if (utf8Pending_ > 0) {
        if ((byte & 0xC0) != 0x80) {
            fault("broken UTF-8 sequence");
            // The byte that broke the sequence is not used up: it falls through and is judged
            // afresh, as it may be a control or the start of another character.
            utf8Pending_ = 0;
        } else {
            utf8Value_ = (utf8Value_ << 6) | (byte & 0x3F);
            // For 0xC2 0x9B the lead byte leaves 2, and (2 << 6) | 0x1B gives 0x9B, which lies in
            // the C1 range.
            if (--utf8Pending_ == 0 && utf8Value_ >= FirstC1 && utf8Value_ <= LastC1) {
                fault("C1 control U+" + hexByte(static_cast<unsigned char>(utf8Value_)));
            }
            return;
        }
    }
    if (byte < 0x20 || byte == Delete) {
        // Escape does not get here, as feed takes it first; the other controls pass only if the
        // constructor's string lists them.
        if (allowed_.find(static_cast<char>(byte)) == std::string::npos) {
            fault("raw control byte " + hexByte(byte));
        }
    } else if (byte >= 0x80) {
        // The high bits of the lead byte tell how many bytes follow: 0xE2 matches the second test
        // and waits for two. A continuation byte with no lead matches none of the tests.
        if ((byte & 0xE0) == 0xC0) {
            utf8Pending_ = 1;
            utf8Value_ = byte & 0x1F;
        } else if ((byte & 0xF0) == 0xE0) {
            utf8Pending_ = 2;
            utf8Value_ = byte & 0x0F;
        } else if ((byte & 0xF8) == 0xF0) {
            utf8Pending_ = 3;
            utf8Value_ = byte & 0x07;
        } else {
            fault("invalid UTF-8 byte " + hexByte(byte));
        }
    }
}

// A state machine over single bytes, whose state outlasts the call, so a sequence cut by the end
// of a read goes on in the next. In "\x1b[0m" the bracket leads to Csi, '0' stays there and 'm'
// returns to Text.
void OutputAudit::feed(std::string_view bytes) {
    for (const char raw : bytes) {
        const auto byte = static_cast<unsigned char>(raw);
        switch (state_) {
            case State::Text:
                if (byte == Escape) {
                    // An escape in the middle of a character leaves it unfinished; the count is
                    // cleared so that the text after the sequence starts clean.
                    if (utf8Pending_ > 0) fault("broken UTF-8 sequence");
                    utf8Pending_ = 0;
                    state_ = State::Escape;
                } else {
                    text(byte);
                }
                break;
            case State::Escape:
                if (byte == '[') {
                    state_ = State::Csi;
                } else if (byte == ']' || byte == 'P' || byte == 'X' || byte == '^' ||
                           byte == '_') {
                    // These five bytes open the control strings (OSC, DCS, SOS, PM, APC), which
                    // run on to a terminator instead of one final byte.
                    state_ = State::String;
                } else if (byte >= 0x20 && byte <= 0x2F) {
                    // In "\x1b(B" the parenthesis, 0x28, comes here and 'B' ends the sequence in
                    // the next state.
                    state_ = State::EscapeIntermediate;
                } else if (byte >= 0x30 && byte <= 0x7E) {
                    state_ = State::Text;
                } else {
                    fault("escape followed by " + hexByte(byte));
                    state_ = State::Text;
                }
                break;
            case State::EscapeIntermediate:
                if (byte >= 0x30 && byte <= 0x7E) {
                    state_ = State::Text;
                } else if (byte < 0x20 || byte > 0x2F) {
                    fault("escape sequence broken by " + hexByte(byte));
                    state_ = State::Text;
                }
                break;
            case State::Csi:
                if (byte >= 0x40 && byte <= 0x7E) {
                    state_ = State::Text;
                } else if (byte < 0x20 || byte > 0x3F) {
                    // Parameters and intermediates lie in 0x20 to 0x3F; other bytes that are not
                    // final ones break the sequence. Going back to Text keeps one broken sequence
                    // from raising a fault for each byte after it.
                    fault("control sequence broken by " + hexByte(byte));
                    state_ = State::Text;
                }
                break;
            case State::String:
                // A string ends with a bell or with escape and backslash; the second needs a state
                // of its own because it is two bytes long.
                if (byte == Bell) {
                    state_ = State::Text;
                } else if (byte == Escape) {
                    state_ = State::StringEscape;
                } else if (byte < 0x20) {
                    fault("control string broken by " + hexByte(byte));
                    state_ = State::Text;
                }
                break;
            case State::StringEscape:
                if (byte != '\\') fault("control string not ended by its terminator");
                state_ = State::Text;
                break;
        }
        ++offset_;
    }
}

// ---------------------------------------------------------------------------------------------
// The emulator's callbacks

struct EmulatorHooks {
    // The library counts rows and columns from 0, this class from 1. Returning 1 tells the library
    // that the event was handled.
    static int moveCursor(VTermPos pos, VTermPos, int visible, void* user) {
        auto* session = static_cast<PtySession*>(user);
        session->cursor_.row = pos.row + 1;
        session->cursor_.column = pos.col + 1;
        session->cursor_.visible = visible != 0;
        return 1;
    }
    static int termProp(VTermProp prop, VTermValue* value, void* user) {
        auto* session = static_cast<PtySession*>(user);
        if (prop == VTERM_PROP_CURSORVISIBLE) session->cursor_.visible = value->boolean != 0;
        // Set and not cleared when the program switches back, so even a brief use of the alternate
        // screen stays on record.
        if (prop == VTERM_PROP_ALTSCREEN && value->boolean) session->alternateScreen_ = true;
        return 1;
    }
    static int bell(void* user) {
        ++static_cast<PtySession*>(user)->bells_;
        return 1;
    }
    // The emulator's answers to the program's queries go back as the terminal's input.
    static void answer(const char* bytes, std::size_t count, void* user) {
        writeAll(static_cast<PtySession*>(user)->master_, bytes, count);
    }
};

namespace {
// Filled by position, so the order must be that of the library's struct. The library keeps the
// pointer, which is why the table has static storage.
const VTermScreenCallbacks ScreenCallbacks = {
    nullptr,                     // damage
    nullptr,                     // moverect
    &EmulatorHooks::moveCursor,  // movecursor
    &EmulatorHooks::termProp,    // settermprop
    &EmulatorHooks::bell,        // bell
    nullptr,                     // resize
    nullptr,                     // sb_pushline
    nullptr,                     // sb_popline
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// PtySession

std::string_view PtySession::functionKey(int number) {
    // F1 to F4 have the short form, the others a number, and the numbers have gaps, so they are
    // listed rather than computed. F10 is entry 9, "\x1b[21~".
    static constexpr std::string_view Keys[] = {
        "\x1bOP",   "\x1bOQ",   "\x1bOR",   "\x1bOS",   "\x1b[15~", "\x1b[17~",
        "\x1b[18~", "\x1b[19~", "\x1b[20~", "\x1b[21~", "\x1b[23~", "\x1b[24~",
    };
    if (number < 1 || number > 12) throw std::out_of_range("no such function key");
    return Keys[number - 1];
}

// Returns only once the program has been executed, and throws if that failed. Whatever the program
// must find at its start, such as size, modes and typed keys, is therefore set before the fork.
PtySession::PtySession(PtyOptions options) : rows_(options.rows), columns_(options.columns) {
    const ChildPlan plan = makePlan(options);

    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(columns_);
    int slave = -1;
    if (::openpty(&master_, &slave, nullptr, nullptr, &size) != 0) failSystem("openpty");
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    // ptsname answers in a buffer of its own, so the name is copied; the children and the later
    // queries open the terminal by it.
    slaveName_ = ::ptsname(master_);
    if (options.modes) {
        termios modes{};
        if (::tcgetattr(slave, &modes) != 0) failSystem("tcgetattr");
        options.modes(modes);
        if (::tcsetattr(slave, TCSANOW, &modes) != 0) failSystem("tcsetattr");
    }
    // Taken after the caller's changes, so a comparison at the end is with the modes that the
    // program really found.
    if (::tcgetattr(slave, &modesBefore_) != 0) failSystem("tcgetattr");
    // Typed-ahead keys go in while this side holds the terminal open, which keeps them queued
    // until the program opens it in turn.
    writeAll(master_, options.typedAhead.data(), options.typedAhead.size());

    int statusPipe[2];
    int errorPipe[2];
    // Close-on-exec keeps both pipes out of the program, and on the error pipe it is what signals
    // a successful exec.
    if (::pipe2(statusPipe, O_CLOEXEC) != 0) failSystem("pipe2");
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) failSystem("pipe2");

    leader_ = ::fork();
    if (leader_ < 0) failSystem("fork");
    if (leader_ == 0) {
        ::close(slave);
        ::close(statusPipe[0]);
        ::close(errorPipe[0]);
        // Does not return, so the child never runs on into the rest of the constructor.
        becomeSessionLeader(plan, slaveName_.c_str(), master_, statusPipe[1], errorPipe[1]);
    }
    ::close(statusPipe[1]);
    ::close(errorPipe[1]);
    status_ = statusPipe[0];

    // The error pipe closes on a successful exec and carries errno on a failed one.
    int execError = 0;
    ssize_t got;
    // Blocks until each copy of the write end is closed, that is, until the program was executed
    // or its start failed.
    do {
        got = ::read(errorPipe[0], &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    ::close(errorPipe[0]);
    // Fetches the Started record and with it pid_. After the close below only the started
    // processes hold the terminal's other side, so the master can see the end of output.
    readStatusReports(true, DefaultTimeout);
    ::close(slave);
    // Either errno came through the pipe or the leader gave up before there was a program. The
    // clean-up is done by hand because the destructor does not run for a constructor that throws.
    if (got == static_cast<ssize_t>(sizeof execError) || pid_ < 0) {
        while (!exitStatus_) readStatusReports(true, DefaultTimeout);
        int status = 0;
        ::waitpid(leader_, &status, 0);
        ::close(status_);
        ::close(master_);
        // ECHILD serves where no errno arrived.
        errno = got > 0 ? execError : ECHILD;
        failSystem(("cannot start " + options.program).c_str());
    }

    // Created only after a successful start, so the failure path has no emulator to free. Output
    // written meanwhile waits in the terminal until pump reads it.
    vterm_ = vterm_new(rows_, columns_);
    vterm_set_utf8(vterm_, 1);
    vterm_output_set_callback(vterm_, &EmulatorHooks::answer, this);
    screen_ = vterm_obtain_screen(vterm_);
    // The callbacks get this pointer, so the session must stay at its address while the emulator
    // lives.
    vterm_screen_set_callbacks(screen_, &ScreenCallbacks, this);
    // Gives the library a second buffer to switch to, without which termProp would not learn of a
    // switch.
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
}

// The program goes first, since the leader exits only after reporting the program's end: waiting
// for the leader while the program still ran would block.
PtySession::~PtySession() {
    if (!exitStatus_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::kill(pid_, SIGCONT);
        const auto deadline = Clock::now() + DefaultTimeout;
        while (!exitStatus_ && Clock::now() < deadline) {
            readStatusReports(true, std::chrono::milliseconds(100));
        }
    }
    // waitExit sets leader_ to -1 once it has reaped the leader, which must not be waited for
    // twice.
    if (leader_ > 0) {
        int status = 0;
        ::waitpid(leader_, &status, 0);
    }
    if (status_ >= 0) ::close(status_);
    if (master_ >= 0) ::close(master_);
    if (vterm_ != nullptr) vterm_free(vterm_);
}

// Takes in the queued records. With block set, only the first poll waits, for at most the given
// time; the later rounds just empty the pipe.
void PtySession::readStatusReports(bool block, std::chrono::milliseconds wait) {
    for (;;) {
        pollfd entry{status_, POLLIN, 0};
        const int ready = ::poll(&entry, 1, block ? static_cast<int>(wait.count()) : 0);
        if (ready <= 0) return;
        StatusReport report{};
        const ssize_t got = ::read(status_, &report, sizeof report);
        // The pipe also comes to its end after a normal Ended record, so a status already known is
        // kept; -1 is set only when none came.
        if (got != static_cast<ssize_t>(sizeof report)) {
            // The leader is gone without a last word: the program cannot be running any more.
            if (!exitStatus_) exitStatus_ = -1;
            return;
        }
        switch (report.kind) {
            case StatusReport::Started:
                pid_ = report.value;
                break;
            case StatusReport::Stopped:
                stopped_ = true;
                break;
            case StatusReport::Continued:
                stopped_ = false;
                break;
            case StatusReport::Ended:
                exitStatus_ = report.value;
                stopped_ = false;
                break;
        }
        block = false;
    }
}

void PtySession::feed(const char* bytes, std::size_t count) {
    output_.append(bytes, count);
    audit_.feed(std::string_view(bytes, count));
    // The emulator may call EmulatorHooks::answer during this call, so replies to the program's
    // queries are written before feed returns.
    vterm_input_write(vterm_, bytes, count);
}

// One step of waiting and reading. The result tells whether output came, not whether the program
// still runs.
bool PtySession::pump(std::chrono::milliseconds wait) {
    // Once its other side is closed the master would make poll return at once, and after hangUp
    // there is no master; only the status pipe is left to wait for.
    if (eof_) {
        readStatusReports(true, wait);
        return false;
    }
    pollfd entries[2] = {{master_, POLLIN, 0}, {status_, POLLIN, 0}};
    const int ready = ::poll(entries, 2, static_cast<int>(wait.count()));
    if (ready < 0) return false;
    if (entries[1].revents != 0) readStatusReports(false, wait);
    bool gotOutput = false;
    // Any event counts, not just POLLIN: a closed terminal may report only a hang-up, and the read
    // then tells that the output has ended.
    if (entries[0].revents != 0) {
        char buffer[ReadChunk];
        const ssize_t got = ::read(master_, buffer, sizeof buffer);
        if (got > 0) {
            feed(buffer, static_cast<std::size_t>(got));
            gotOutput = true;
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
            // EIO: every descriptor of the terminal's other side is closed.
            eof_ = true;
        }
    }
    return gotOutput;
}

// The condition is tried before the first wait, so it is checked once even with a timeout of zero.
bool PtySession::waitFor(const std::function<bool(const PtySession&)>& condition,
                         std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (condition(*this)) return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        // With the output at its end and the program gone nothing more can arrive, so there is no
        // point in waiting out the timeout.
        if (eof_ && exitStatus_) return condition(*this);
        pump(std::min(left, std::chrono::milliseconds(100)));
    }
}

// Leaves the output unread. It is also true when the terminal was hung up, since poll reports that
// as well.
bool PtySession::waitReadable(std::chrono::milliseconds timeout) {
    pollfd entry{master_, POLLIN, 0};
    return ::poll(&entry, 1, static_cast<int>(timeout.count())) > 0;
}

void PtySession::write(std::string_view bytes) { writeAll(master_, bytes.data(), bytes.size()); }

void PtySession::signal(int number) {
    // Goes to the program alone, not to its group. Once its end is known the pid may belong to
    // another process, hence the second test.
    if (pid_ > 0 && !exitStatus_) ::kill(pid_, number);
}

bool PtySession::waitStopped(std::chrono::milliseconds timeout) {
    // stopped_ follows the last record, so this is true at once for a program that is already
    // stopped.
    return waitFor([](const PtySession& session) { return session.stopped_; }, timeout);
}

void PtySession::drainAfterExit(Clock::time_point deadline) {
    while (!eof_ && Clock::now() < deadline) pump(std::chrono::milliseconds(100));
}

// Gives the raw wait status, to be read with WIFEXITED and the like, or -1 if the leader vanished
// without reporting. One deadline covers both the wait and the reading of the last output; a
// second call gives the same status.
std::optional<int> PtySession::waitExit(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    waitFor([](const PtySession& session) { return session.exitStatus_.has_value(); }, timeout);
    if (!exitStatus_) return std::nullopt;
    drainAfterExit(deadline);
    if (leader_ > 0) {
        int status = 0;
        ::waitpid(leader_, &status, 0);
        leader_ = -1;
    }
    return exitStatus_;
}

// Watches the status pipe alone, so the program has to end while nobody reads its output. Only
// then does waitExit fetch what is left in the terminal.
std::optional<int> PtySession::waitExitUnread(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!exitStatus_ && Clock::now() < deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        readStatusReports(true, std::min(left, std::chrono::milliseconds(100)));
    }
    if (!exitStatus_) return std::nullopt;
    return waitExit();
}

termios PtySession::modes() const {
    termios now{};
    // On Linux the master side answers with the modes of the terminal the program sees.
    if (::tcgetattr(master_, &now) != 0) failSystem("tcgetattr");
    return now;
}

// An empty result means that the modes are equal. Flags are shown in octal: 5 expected and 1 found
// in c_oflag gives "c_oflag 01 instead of 05; ".
std::string PtySession::modeDifference(const termios& expected, const termios& actual) {
    std::string difference;
    auto flags = [&](const char* name, tcflag_t want, tcflag_t got) {
        if (want == got) return;
        char text[96];
        std::snprintf(text, sizeof text, "%s 0%o instead of 0%o; ", name, got, want);
        difference += text;
    };
    flags("c_iflag", expected.c_iflag, actual.c_iflag);
    flags("c_oflag", expected.c_oflag, actual.c_oflag);
    flags("c_cflag", expected.c_cflag, actual.c_cflag);
    flags("c_lflag", expected.c_lflag, actual.c_lflag);
    for (int index = 0; index < NCCS; ++index) {
        if (expected.c_cc[index] != actual.c_cc[index]) {
            difference += "c_cc[" + std::to_string(index) + "] " +
                          std::to_string(actual.c_cc[index]) + " instead of " +
                          std::to_string(expected.c_cc[index]) + "; ";
        }
    }
    if (cfgetispeed(&expected) != cfgetispeed(&actual)) difference += "input speed; ";
    if (cfgetospeed(&expected) != cfgetospeed(&actual)) difference += "output speed; ";
    return difference;
}

void PtySession::resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    // The emulator is resized before the kernel is told, because TIOCSWINSZ sends SIGWINCH and the
    // program may redraw for the new size at once.
    vterm_set_size(vterm_, rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ::ioctl(master_, TIOCSWINSZ, &size);
}

int PtySession::pendingInput() const {
    // O_NOCTTY keeps the terminal from becoming the test's own. FIONREAD must be asked on this
    // side: on the master it counts the program's output, as outputFull uses it.
    const int slave = ::open(slaveName_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) return 0;
    int pending = 0;
    if (::ioctl(slave, FIONREAD, &pending) != 0) pending = 0;
    ::close(slave);
    return pending;
}

// Clears only the emulator, so whatever shows afterwards was drawn since; the log and the audit
// keep what they have.
void PtySession::forgetScreen() { vterm_screen_reset(screen_, 1); }

// This is the last descriptor of the master, since the leader closed its copy, so closing it hangs
// the terminal up. Setting eof_ makes pump go on with the status pipe alone.
void PtySession::hangUp() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
    eof_ = true;
}

bool PtySession::outputFull() const {
    // The queue is full for good only once the master's own line discipline holds all it can
    // take: until then the kernel may still move bytes into it and make room without telling.
    int waiting = 0;
    if (::ioctl(master_, FIONREAD, &waiting) != 0 || waiting < MasterQueueBytes) return false;
    const int slave = ::open(slaveName_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) return false;
    // Asked with no wait: a result of 0 means that a write from the program's side would find no
    // room now.
    pollfd entry{slave, POLLOUT, 0};
    const bool full = ::poll(&entry, 1, 0) == 0;
    ::close(slave);
    return full;
}

// Suspends the terminal's output as Ctrl-S would, so that the program's writes pile up behind it.
void PtySession::stopOutput() {
    const int slave = ::open(slaveName_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) failSystem("open the terminal");
    const int stopped = ::tcflow(slave, TCOOFF);
    ::close(slave);
    if (stopped != 0) failSystem("tcflow");
}

// Asks the emulator which wrap mode the program left behind. The probe bypasses the log and the
// audit but overwrites cells and moves the cursor, so screen checks belong before it. With 80
// columns, 'a' goes to row 1, column 80, and 'b' to row 2, column 1.
bool PtySession::wrapsAtRightMargin() {
    const std::string probe = "\x1b[1;" + std::to_string(columns_) + "Hab";
    vterm_input_write(vterm_, probe.data(), probe.size());
    // With auto-wrap the second character goes to the next row; without it, it takes the first's
    // place in the last column.
    return cellAt(1, columns_) == 'a' && cellAt(2, 1) == 'b';
}

// Rows and columns count from 1. The glyph is turned back into its code page 437 byte, U+2551 into
// 0xBA for instance; a cell with combining characters, or a glyph the page lacks, gives
// ForeignGlyph.
std::uint8_t PtySession::cellAt(int row, int column) const {
    VTermScreenCell cell{};
    if (!vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell)) {
        throw std::out_of_range("no such cell");
    }
    if (cell.chars[0] == 0) return SpaceCode;
    if (cell.chars[1] != 0) return ForeignGlyph;
    return Cp437::fromGlyph(cell.chars[0]).value_or(ForeignGlyph);
}

// One byte per column, so the cell of a column is at index column - 1.
std::string PtySession::rowCodes(int row) const {
    std::string codes;
    for (int column = 1; column <= columns_; ++column) {
        codes += static_cast<char>(cellAt(row, column));
    }
    return codes;
}

std::vector<std::string> PtySession::screenCodes() const {
    std::vector<std::string> screen;
    for (int row = 1; row <= rows_; ++row) screen.push_back(rowCodes(row));
    return screen;
}

// Shows the glyphs themselves rather than codes, so a character that cellAt reports as foreign can
// still be seen in a failure message.
std::string PtySession::dump() const {
    std::string text;
    for (int row = 1; row <= rows_; ++row) {
        char label[16];
        std::snprintf(label, sizeof label, "%2d|", row);
        text += label;
        for (int column = 1; column <= columns_; ++column) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
            appendUtf8(text, cell.chars[0] == 0 ? U' ' : cell.chars[0]);
        }
        text += "|\n";
    }
    text += "cursor " + std::to_string(cursor_.row) + "," + std::to_string(cursor_.column) +
            (cursor_.visible ? " visible\n" : " hidden\n");
    return text;
}

bool PtySession::greyOnBlack(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    // Reverse would swap the two colours, and bold is drawn brighter by some terminals, so neither
    // passes as plain grey.
    return isGrey(cell.fg) && isBlack(cell.bg) && !cell.attrs.reverse && !cell.attrs.bold;
}

// True where the cell has the terminal's default colours; an explicit grey on black does not
// count, however alike it may look.
bool PtySession::ownColours(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) &&
           !cell.attrs.reverse;
}
