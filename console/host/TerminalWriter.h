#pragma once
// The terminal's writer: bytes sent as the terminal takes them, waiting for room without blocking
// the program. The program's thread waits for as long as the terminal may take them, wakes for
// signals and, once an end is requested, waits a short grace at most; a signal handler waits that
// grace at most; a last try does not wait. A write that gives up leaves the output stuck: later
// writes do not wait. Every call is async-signal-safe.
#include <atomic>
#include <string_view>

struct TerminalState;

class TerminalWriter {
  public:
    // Who writes, which decides how long a write may wait for room.
    enum class Caller { Program, Handler, LastTry };

    // Notes how the output was found: a shared one is made non-blocking only while the program
    // owns the terminal, and its flags as they were are put back with the modes.
    void open(int outFd, bool ownsOutput) noexcept;
    // Sends the bytes as the terminal takes them; false when some were dropped, because the
    // terminal is gone or because it took nothing until waiting had to end.
    bool write(TerminalState& state, std::string_view bytes, Caller caller) noexcept;
    void setNonBlocking(int outFd, bool on) const noexcept;
    bool stuck() const noexcept;
    void setStuck(bool stuck) noexcept;

  private:
    bool toggleNonBlocking_ = false;
    int outFlagsFound_ = 0;
    // A write gave up on the terminal: later writes do not wait, and the restore drops what the
    // terminal has not taken so that its own sequence goes out.
    std::atomic<bool> outputStuck_{false};
};
