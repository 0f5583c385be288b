#include "console/host/TerminalModes.h"

#include <signal.h>
#include <unistd.h>

#include <string_view>

#include "console/host/TerminalState.h"

namespace {
// Automatic margins off (a glyph in the last column must not scroll the window), cursor hidden,
// colours reset, ASCII chosen as the character set (a program before may have left the line-drawing
// set on), screen cleared. The main screen stays: the last screen must outlive the program.
constexpr std::string_view EnterSequence = "\x1b[?7l\x1b[?25l\x1b[0m\x1b(B\x1b[H\x1b[2J";
// ASCII again too: an end in the middle of a frame may come while the line-drawing set is on.
constexpr std::string_view RestoreSequence = "\x1b[?7h\x1b[?25h\x1b[0m\x1b(B";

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
}  // namespace

void TerminalModes::learn(int inFd, bool terminal) noexcept {
    known_ = terminal && ::tcgetattr(inFd, &found_) == 0;
    if (!known_) return;
    program_ = found_;
    // No echo and no line editing; ISIG stays so Ctrl-C and Ctrl-Z raise their signals.
    program_.c_lflag &= ~(ECHO | ICANON | IEXTEN);
    // Keys arrive as typed: no flow control eating Ctrl-S and Ctrl-Q, Enter stays code 13, and
    // no upper-case letter of a key sequence (the A of an arrow) turned into lower case.
    program_.c_iflag &= ~(IXON | ICRNL | INLCR | IGNCR | ISTRIP | IUCLC);
    // The bytes reach the terminal as written: no output processing (upper-casing, CR and NL
    // mapping, fill characters) may alter an escape sequence or a UTF-8 glyph. Nothing the
    // program writes in this mode relies on the line end becoming CR LF.
    program_.c_oflag &= ~OPOST;
    // Reads never block; readInput waits in ppoll instead.
    program_.c_cc[VMIN] = 0;
    program_.c_cc[VTIME] = 0;
}

void TerminalModes::enter(TerminalState& state, TerminalWriter::Caller caller) noexcept {
    if (!state.terminal || !known_) return;
    state.writer.setStuck(false);
    state.writer.setNonBlocking(state.outFd, true);
    ::tcsetattr(state.inFd, TCSADRAIN, &program_);
    state.writer.write(state, EnterSequence, caller);
    state.keptStderr.divert();
    state.active.store(true);
}

void TerminalModes::restore(TerminalState& state, TerminalWriter::Caller caller) noexcept {
    if (!state.active.exchange(false)) return;
    const BackgroundAllowed allowed;
    state.keptStderr.giveBack();
    const bool stuck = state.writer.stuck() || !state.writer.write(state, RestoreSequence, caller);
    if (stuck) {
        // The terminal takes nothing: what it has not read yet of the frames is dropped, so that
        // the sequence that gives the cursor and the margins back is the next thing it reads.
        ::tcflush(state.outFd, TCOFLUSH);
        state.writer.setStuck(false);
        state.writer.write(state, RestoreSequence, TerminalWriter::Caller::LastTry);
    }
    // Draining output that the terminal does not read would wait for ever.
    ::tcsetattr(state.inFd, stuck ? TCSANOW : TCSADRAIN, &found_);
    state.writer.setNonBlocking(state.outFd, false);
    state.keptStderr.show();
}
