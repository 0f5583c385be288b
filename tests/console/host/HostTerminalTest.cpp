#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <thread>

#include "console/host/HostTerminal.h"
#include "tests/support/FakeMonotonicClock.h"

namespace {
// A pseudo-terminal pair: the test plays the user at the master end, the terminal under test
// holds the slave end.
class HostTerminalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        slave = ::open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(slave, 0);
        ASSERT_EQ(tcgetattr(slave, &before), 0);
        ::fcntl(master, F_SETFL, O_NONBLOCK);
    }
    void TearDown() override {
        if (slave >= 0) ::close(slave);
        if (master >= 0) ::close(master);
    }
    // What the terminal has written so far, as the user's side reads it.
    std::string output() {
        std::string out;
        char buffer[4096];
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) out.append(buffer, n);
        return out;
    }
    void type(const std::string& keys) {
        ASSERT_EQ(::write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    termios modes() {
        termios now{};
        tcgetattr(slave, &now);
        return now;
    }

    int master = -1;
    int slave = -1;
    termios before{};
    FakeMonotonicClock clock;
};

bool sameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Program mode drops echo and line editing but keeps the signal keys; restore gives back the
// exact modes, and running it twice changes nothing more.
TEST_F(HostTerminalTest, ProgramModeAndExactRestore) {
    HostTerminal terminal(clock, slave);
    ASSERT_TRUE(terminal.isTerminal());
    terminal.enterProgramMode();
    const termios program = modes();
    EXPECT_EQ(program.c_lflag & (ECHO | ICANON), 0u);
    EXPECT_NE(program.c_lflag & ISIG, 0u);
    EXPECT_EQ(program.c_cc[VMIN], 0);
    const std::string entered = output();
    EXPECT_NE(entered.find("\x1b[?7l"), std::string::npos);
    EXPECT_NE(entered.find("\x1b[?25l"), std::string::npos);
    EXPECT_EQ(entered.find("\x1b[?1049h"), std::string::npos);

    terminal.restore();
    EXPECT_TRUE(sameModes(modes(), before));
    const std::string restored = output();
    EXPECT_NE(restored.find("\x1b[?7h"), std::string::npos);
    EXPECT_NE(restored.find("\x1b[?25h"), std::string::npos);
    EXPECT_NE(restored.find("\x1b(B"), std::string::npos);
    terminal.restore();
    HostTerminal::restoreFromSignal();
    EXPECT_EQ(output(), "");
    EXPECT_TRUE(sameModes(modes(), before));
}

// Whatever is written to a standard error on a terminal while the game owns the screen is kept off
// it, then shown once the terminal is given back: nothing lands on the grid, nothing is lost.
TEST_F(HostTerminalTest, StandardErrorIsKeptAndShownAfterTheRestore) {
    const int savedStderr = ::dup(STDERR_FILENO);
    ASSERT_GE(savedStderr, 0);
    ASSERT_EQ(::dup2(slave, STDERR_FILENO), STDERR_FILENO);
    std::string during;
    std::string after;
    {
        HostTerminal terminal(clock, slave);
        terminal.enterProgramMode();
        output();
        const std::string chatter = "ALSA lib: no such device\n";
        EXPECT_EQ(::write(STDERR_FILENO, chatter.data(), chatter.size()),
                  static_cast<ssize_t>(chatter.size()));
        during = output();
        terminal.restore();
        after = output();
        terminal.restore();
    }
    ::dup2(savedStderr, STDERR_FILENO);
    ::close(savedStderr);
    EXPECT_EQ(during.find("ALSA lib"), std::string::npos);
    const std::size_t restoreAt = after.find("\x1b[?25h");
    const std::size_t chatterAt = after.find("ALSA lib: no such device");
    ASSERT_NE(chatterAt, std::string::npos) << after;
    EXPECT_LT(restoreAt, chatterAt);
    EXPECT_EQ(after.find("ALSA lib", chatterAt + 1), std::string::npos);
}

// Program mode turns off every output processing the terminal had (upper-casing, CR and NL
// mapping) and the upper-casing of input, so that no byte is altered; restore puts them back.
TEST_F(HostTerminalTest, ProgramModeTurnsOutputProcessingOff) {
    termios found = before;
    found.c_oflag |= OPOST | OLCUC | OCRNL | ONLCR;
    found.c_iflag |= IUCLC;
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &found), 0);
    ASSERT_EQ(tcgetattr(slave, &found), 0);
    HostTerminal terminal(clock, slave);
    terminal.enterProgramMode();
    const termios program = modes();
    EXPECT_EQ(program.c_oflag & OPOST, 0u);
    EXPECT_EQ(program.c_iflag & IUCLC, 0u);
    output();
    terminal.write("esc\x1b[?25l\n");
    EXPECT_EQ(output(), "esc\x1b[?25l\n");
    terminal.restore();
    EXPECT_TRUE(sameModes(modes(), found));
}

struct CharsetCase {
    const char* forced;   // ELEPHANT_UTF8, null when unset
    const char* codeset;  // the locale's, null when it cannot be told
    TerminalCharset charset;
};

// UTF-8 where the locale's character set is UTF-8 (however it is spelt) or the variable says "1";
// ASCII with line drawing under any other character set, an unknown one, or the variable "0".
TEST(HostTerminalCharset, ChoiceFromTheVariableAndTheLocale) {
    constexpr auto Utf8 = TerminalCharset::Utf8;
    constexpr auto Ascii = TerminalCharset::AsciiWithLineDrawing;
    const CharsetCase cases[] = {
        {nullptr, "UTF-8", Utf8},
        {nullptr, "utf8", Utf8},
        {nullptr, "ANSI_X3.4-1968", Ascii},
        {nullptr, "ISO-8859-1", Ascii},
        {nullptr, nullptr, Ascii},
        {"1", "ANSI_X3.4-1968", Utf8},
        {"1", nullptr, Utf8},
        {"0", "UTF-8", Ascii},
        {"", "UTF-8", Utf8},
        {"", "ISO-8859-15", Ascii},
        {"yes", "ISO-8859-1", Ascii},
    };
    for (const CharsetCase& c : cases) {
        EXPECT_EQ(HostTerminal::chooseCharset(c.forced, c.codeset), c.charset)
            << "ELEPHANT_UTF8=" << (c.forced ? c.forced : "(unset)") << ", codeset "
            << (c.codeset ? c.codeset : "(none)");
    }
}

// Typed bytes come back from readInput; a deadline already passed only takes what is there.
TEST_F(HostTerminalTest, ReadsWhatWasTyped) {
    HostTerminal terminal(clock, slave);
    terminal.enterProgramMode();
    EXPECT_EQ(terminal.readInput(clock.nowNs() - 1), "");
    type("\x1b[A");
    EXPECT_EQ(terminal.readInput(clock.nowNs() + 60'000'000'000), "\x1b[A");
    EXPECT_EQ(terminal.readInput(clock.nowNs()), "");
}

// A wake from a signal handler cuts a long wait short.
TEST_F(HostTerminalTest, WakeEndsAWait) {
    HostTerminal terminal(clock, slave);
    terminal.enterProgramMode();
    HostTerminal::wakeFromSignal();
    EXPECT_EQ(terminal.readInput(clock.nowNs() + 3600 * 1'000'000'000LL), "");
}

// A look at the input (a deadline already passed) leaves a wake for the wait that follows it: a
// signal that came after the caller last looked at its marks still ends that wait at once.
TEST_F(HostTerminalTest, ALookLeavesTheWakeForTheWait) {
    HostTerminal terminal(clock, slave);
    terminal.enterProgramMode();
    HostTerminal::wakeFromSignal();
    EXPECT_EQ(terminal.readInput(clock.nowNs() - 1), "");
    auto waiting = std::async(std::launch::async, [&] {
        return terminal.readInput(clock.nowNs() + 3600 * 1'000'000'000LL);
    });
    const bool ended = waiting.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!ended) type("k");  // lets the wait go, so that the test can end
    EXPECT_TRUE(ended);
}

// A resize is a redraw request, taken once, and the new size is reported.
TEST_F(HostTerminalTest, ResizeRequestsRedraw) {
    HostTerminal terminal(clock, slave);
    winsize window{};
    window.ws_row = 40;
    window.ws_col = 120;
    ASSERT_EQ(ioctl(master, TIOCSWINSZ, &window), 0);
    EXPECT_FALSE(terminal.takeRedrawRequest());
    ::raise(SIGWINCH);
    EXPECT_TRUE(terminal.takeRedrawRequest());
    EXPECT_FALSE(terminal.takeRedrawRequest());
    const TerminalSize size = terminal.size();
    EXPECT_EQ(size.rows, 40);
    EXPECT_EQ(size.columns, 120);
    // The wake that came with the signal ends the next wait at once.
    EXPECT_EQ(terminal.readInput(clock.nowNs() + 3600 * 1'000'000'000LL), "");
}

// A return from a stop puts the terminal back into program mode and asks for a redraw.
TEST_F(HostTerminalTest, ContinueReentersProgramMode) {
    HostTerminal terminal(clock, slave);
    terminal.enterProgramMode();
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &before), 0);  // as a shell leaves it while suspended
    output();
    ::raise(SIGCONT);
    EXPECT_EQ(modes().c_lflag & (ECHO | ICANON), 0u);
    EXPECT_TRUE(terminal.takeRedrawRequest());
    EXPECT_NE(output().find("\x1b[?25l"), std::string::npos);
}

// The terminal puts back the signal dispositions it found.
TEST_F(HostTerminalTest, DestructorPutsBackHandlers) {
    struct sigaction found {};
    sigaction(SIGWINCH, nullptr, &found);
    {
        HostTerminal terminal(clock, slave);
        struct sigaction during {};
        sigaction(SIGWINCH, nullptr, &during);
        EXPECT_NE(during.sa_handler, found.sa_handler);
    }
    struct sigaction after {};
    sigaction(SIGWINCH, nullptr, &after);
    EXPECT_EQ(after.sa_handler, found.sa_handler);
}
// A second terminal while one lives is a programming error: the process ends, saying so, instead of
// two terminals sharing what their signal handlers reach.
TEST_F(HostTerminalTest, ASecondTerminalWhileOneLivesIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    HostTerminal first(clock, slave);
    EXPECT_DEATH({ HostTerminal second(clock, slave); }, "a second HostTerminal while one lives");
}

// The end hooks as the signals would answer them.
std::atomic<bool> endAsked{false};
std::atomic<int> goneReports{0};
bool asked() noexcept { return endAsked.load(); }
void gone() noexcept { ++goneReports; }

class HostTerminalEndTest : public HostTerminalTest {
  protected:
    void SetUp() override {
        HostTerminalTest::SetUp();
        endAsked = false;
        goneReports = 0;
    }
    // True while the terminal's output queue has no room: nothing more can be written.
    bool outputFull() const {
        pollfd entry{slave, POLLOUT, 0};
        return ::poll(&entry, 1, 0) == 0;
    }
    // Waits for the condition, a generous while at most.
    template <typename Condition>
    static bool eventually(Condition condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void closeMaster() {
        ::close(master);
        master = -1;
    }
};

// Lets a write under way go at the end of a test that failed before it could end it, so that the
// test does not wait for it for ever.
struct LetWriteGo {
    ~LetWriteGo() {
        endAsked = true;
        HostTerminal::wakeFromSignal();
    }
};

constexpr std::size_t ManyBytes = std::size_t{1} << 20;

// Without an end requested a write waits for room for as long as it takes: a terminal that reads
// slowly gets every byte, and the descriptor's own flags are as they were after the restore.
TEST_F(HostTerminalEndTest, WriteWaitsForRoomUntilAllIsTaken) {
    HostTerminal terminal(clock, slave);
    terminal.setEndHooks({&asked, &gone});
    terminal.enterProgramMode();
    output();
    const std::string bytes(ManyBytes, 'x');
    auto writing = std::async(std::launch::async, [&] { terminal.write(bytes); });
    const LetWriteGo letGo;
    std::size_t received = 0;
    ASSERT_TRUE(eventually([&] {
        received += output().size();
        return received >= bytes.size();
    }));
    ASSERT_EQ(writing.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(received, bytes.size());
    terminal.restore();
    EXPECT_EQ(::fcntl(slave, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(goneReports.load(), 0);
}

// A write blocked because the terminal reads nothing gives up once an end is requested and the
// wait is woken; the restore then drops what the terminal has not read, so that the restoring
// sequence is what it reads next, and gives the modes back.
TEST_F(HostTerminalEndTest, BlockedWriteGivesUpOnceAnEndIsRequested) {
    HostTerminal terminal(clock, slave);
    terminal.setEndHooks({&asked, &gone});
    terminal.enterProgramMode();
    const std::string bytes(ManyBytes, 'x');
    auto writing = std::async(std::launch::async, [&] { terminal.write(bytes); });
    const LetWriteGo letGo;
    ASSERT_TRUE(eventually([&] { return outputFull(); }));
    ASSERT_NE(writing.wait_for(std::chrono::milliseconds(0)), std::future_status::ready);
    endAsked = true;
    HostTerminal::wakeFromSignal();
    ASSERT_EQ(writing.wait_for(std::chrono::seconds(10)), std::future_status::ready);

    terminal.restore();
    EXPECT_TRUE(sameModes(modes(), before));
    const std::string shown = output();
    EXPECT_LT(shown.size(), bytes.size());
    // After the last of the frame's bytes that got through: the cursor and the margins back.
    const std::string after = shown.substr(shown.find_last_of('x') + 1);
    EXPECT_NE(after.find("\x1b[?25h"), std::string::npos) << after;
    EXPECT_NE(after.find("\x1b[?7h"), std::string::npos) << after;
    EXPECT_EQ(goneReports.load(), 0);
}

// The end of the terminal's input (its other side closed) is reported once, as the terminal gone.
TEST_F(HostTerminalEndTest, InputEndReportsTheTerminalGone) {
    HostTerminal terminal(clock, slave);
    terminal.setEndHooks({&asked, &gone});
    terminal.enterProgramMode();
    closeMaster();
    EXPECT_EQ(terminal.readInput(clock.nowNs() + 3600 * 1'000'000'000LL), "");
    EXPECT_EQ(goneReports.load(), 1);
    EXPECT_EQ(terminal.readInput(clock.nowNs()), "");
    EXPECT_EQ(goneReports.load(), 1);
}

// A write to a terminal that is gone drops the bytes at once and reports it.
TEST_F(HostTerminalEndTest, WriteToAGoneTerminalReportsIt) {
    HostTerminal terminal(clock, slave);
    terminal.setEndHooks({&asked, &gone});
    terminal.enterProgramMode();
    closeMaster();
    terminal.write("frame");
    EXPECT_GE(goneReports.load(), 1);
}
}  // namespace
