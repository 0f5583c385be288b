#pragma once
// A program run in a pseudo-terminal whose output drives an in-memory terminal emulator, so that a
// test reads the screen back as code page 437 cells, the cursor and the terminal's modes. It owns
// the child process, the terminal pair and the emulator; what the screen should show is the tests'.
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

// Checks a terminal's input stream for what a renderer must never send: control bytes outside
// escape sequences (but for those it allows), malformed sequences, C1 controls, bad UTF-8.
class OutputAudit {
  public:
    explicit OutputAudit(std::string allowedControls = "\r\n");
    // Takes the next bytes of the stream; a sequence may be split across calls.
    void feed(std::string_view bytes);
    // One line per fault found so far, each naming the byte offset.
    const std::vector<std::string>& faults() const { return faults_; }

  private:
    enum class State { Text, Escape, EscapeIntermediate, Csi, String, StringEscape };
    void fault(const std::string& what);
    void text(unsigned char byte);

    std::string allowed_;
    std::vector<std::string> faults_;
    State state_ = State::Text;
    std::size_t offset_ = 0;
    int utf8Pending_ = 0;
    char32_t utf8Value_ = 0;
};

struct PtyOptions {
    std::string program;
    std::vector<std::string> arguments;                            // after the program's name
    std::filesystem::path workingDirectory;                        // empty: the test's own
    std::vector<std::pair<std::string, std::string>> environment;  // set over the test's own
    // Keys already waiting in the terminal's input when the program starts, as if typed ahead.
    std::string typedAhead;
    int rows = 25;
    int columns = 80;
    // The program leads a session of its own on the terminal, as a terminal window, tmux or ssh
    // start it: nobody there could resume it after a stop. Otherwise a shell's job.
    bool leadsSession = false;
    // A soft limit on the program's CPU time in seconds (none when 0); the hard one stays open.
    int cpuSeconds = 0;
    // Changes made to the terminal's modes before the program starts (none when empty).
    std::function<void(termios&)> modes;
    // A file the program's standard error goes to, created afresh; empty: the terminal.
    std::filesystem::path standardError;
};

// 1-based, as the game counts.
struct CursorState {
    int row = 1;
    int column = 1;
    bool visible = true;
};

class PtySession {
  public:
    using Clock = std::chrono::steady_clock;
    // Generous, so that a slow machine under the sanitizers still passes; never a measure of speed.
    // On a loaded machine the sanitizers' leak scan at a program's exit alone has taken 10 s.
    static constexpr std::chrono::milliseconds DefaultTimeout{30000};
    // What cellAt gives for a cell whose character has no code page 437 glyph.
    static constexpr std::uint8_t ForeignGlyph = 0x00;

    static constexpr std::string_view Up = "\x1b[A";
    static constexpr std::string_view Down = "\x1b[B";
    static constexpr std::string_view Right = "\x1b[C";
    static constexpr std::string_view Left = "\x1b[D";
    // The sequence a terminal sends for F1 to F12.
    static std::string_view functionKey(int number);

    // Starts the program in its own process group, in the foreground of a new terminal session, as
    // a shell would (or as the leader of that session, as the options say); SDL_AUDIODRIVER is
    // "dummy" unless the options set it, and no core file is written. Throws when the program
    // cannot be started.
    explicit PtySession(PtyOptions options);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    pid_t pid() const { return pid_; }
    int rows() const { return rows_; }
    int columns() const { return columns_; }

    // The code page 437 code a cell shows (row and column from 1); an empty cell is 0x20.
    std::uint8_t cellAt(int row, int column) const;
    // The codes of one row, or of every row.
    std::string rowCodes(int row) const;
    std::vector<std::string> screenCodes() const;
    // The screen as UTF-8 text with row numbers, for failure messages.
    std::string dump() const;
    // True when the cell is light grey on black, both set explicitly rather than left to defaults.
    bool greyOnBlack(int row, int column) const;
    // True when the cell is in the terminal's own colours, foreground and background.
    bool ownColours(int row, int column) const;
    CursorState cursor() const { return cursor_; }
    bool usedAlternateScreen() const { return alternateScreen_; }
    int bells() const { return bells_; }

    // The emulator forgets what it shows, so that a later full redraw can be seen as such.
    void forgetScreen();

    void write(std::string_view bytes);
    // Reads whatever output arrives within the wait; false when none did.
    bool pump(std::chrono::milliseconds wait);
    // Pumps output until the condition holds; false at the timeout or when the program has ended
    // without the condition holding.
    bool waitFor(const std::function<bool(const PtySession&)>& condition,
                 std::chrono::milliseconds timeout = DefaultTimeout);
    // Waits until output can be read, without reading it; false at the timeout.
    bool waitReadable(std::chrono::milliseconds timeout);

    void signal(int number);
    // Waits until the program has stopped (job control); false at the timeout.
    bool waitStopped(std::chrono::milliseconds timeout = DefaultTimeout);
    // Waits until the program has ended and all its output is read; the wait status.
    std::optional<int> waitExit(std::chrono::milliseconds timeout = DefaultTimeout);
    // The same, but reading none of the program's output until it has ended, as a terminal that
    // does not read; what is left is read afterwards.
    std::optional<int> waitExitUnread(std::chrono::milliseconds timeout = DefaultTimeout);
    bool running() const { return !exitStatus_; }

    // The terminal's modes as they stand now, and as they were before the program started.
    termios modes() const;
    const termios& modesBefore() const { return modesBefore_; }
    // Empty when the two agree in every flag, control character and speed; else what differs.
    static std::string modeDifference(const termios& expected, const termios& actual);

    // Sets a new window size for the terminal and the emulator; the program gets SIGWINCH.
    void resize(int rows, int columns);
    // Closes the terminal's master side, as a terminal window closed without signals would: the
    // program's terminal hangs up. Nothing can be written or read afterwards.
    void hangUp();
    // True when the terminal's output queue is full: the program's next write cannot go out
    // until the output is read.
    bool outputFull() const;
    // Stops the terminal's output, as Ctrl-S or Scroll Lock would: no write of the program goes
    // out from here on, whatever is read.
    void stopOutput();
    // Whether the emulator wraps at the right margin (auto-wrap on), found by printing two
    // characters at the end of the top row: for the end of a test, since it changes the screen.
    bool wrapsAtRightMargin();
    // Bytes the program has written to the terminal since its start, and all of them.
    std::size_t bytesOut() const { return output_.size(); }
    const std::string& output() const { return output_; }
    const OutputAudit& audit() const { return audit_; }
    // The bytes the program has not yet read from its terminal.
    int pendingInput() const;
    int masterFd() const { return master_; }

  private:
    void feed(const char* bytes, std::size_t count);
    void readStatusReports(bool block, std::chrono::milliseconds wait);
    void drainAfterExit(Clock::time_point deadline);

    friend struct EmulatorHooks;

    int rows_;
    int columns_;
    int master_ = -1;
    int status_ = -1;
    std::string slaveName_;
    pid_t leader_ = -1;
    pid_t pid_ = -1;
    bool eof_ = false;
    bool stopped_ = false;
    std::optional<int> exitStatus_;
    termios modesBefore_{};

    VTerm* vterm_ = nullptr;
    VTermScreen* screen_ = nullptr;
    CursorState cursor_;
    bool alternateScreen_ = false;
    int bells_ = 0;
    std::string output_;
    OutputAudit audit_;
};
