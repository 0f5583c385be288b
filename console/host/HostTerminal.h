#pragma once
// The terminal backend over termios: the device, the window's size and input waits that a signal
// can cut short, over the jobs of TerminalState (modes, writer, kept standard error, job-control
// signals) and the character set of TerminalCharsetChoice. Writes wait for room in the terminal
// without blocking the program: once an end is requested they wait a short while at most and then
// drop what the terminal will not take. Only one lives at a time (a second is a fatal programming
// error): its signal handlers reach its state through one pointer.
#include "console/Terminal.h"
#include "console/host/TerminalDevice.h"
#include "console/host/TerminalState.h"

class MonotonicClock;

class HostTerminal final : public Terminal {
  public:
    // How the terminal learns of an end and reports its own: both async-signal-safe.
    using EndHooks = TerminalEndHooks;

    // Uses the device found (its own descriptors closed at the end).
    HostTerminal(const MonotonicClock& clock, TerminalDevice device);
    // Uses this open terminal for input and output (not closed here).
    HostTerminal(const MonotonicClock& clock, int terminalFd);
    // Restores the terminal and puts back the signal dispositions it found.
    ~HostTerminal() override;
    HostTerminal(const HostTerminal&) = delete;
    HostTerminal& operator=(const HostTerminal&) = delete;

    // Also keeps the standard error aside while it would land on this terminal (KeptStandardError).
    void enterProgramMode() override;
    void restore() override;
    void write(std::string_view bytes) override;
    // The window's size; 80 x 25 when the host cannot tell.
    TerminalSize size() override;
    // UTF-8 where the locale's character set is UTF-8 or ELEPHANT_UTF8 is "1"; ASCII with the
    // line-drawing set elsewhere, or where ELEPHANT_UTF8 is "0". Decided once, at construction.
    TerminalCharset charset() const override;
    bool takeRedrawRequest() override;
    std::string readInput(std::int64_t deadlineNs) override;

    // True when the output is a terminal whose modes are set.
    bool isTerminal() const;
    // Connects the end hooks; without them no end is ever requested and nothing is reported.
    void setEndHooks(EndHooks hooks);

    // The choice charset() makes from the value of ELEPHANT_UTF8 (null when unset) and the name of
    // the locale's character set (as nl_langinfo(CODESET) gives it).
    static TerminalCharset chooseCharset(const char* forced, const char* codeset);

    // Cuts short a readInput under way or about to start; async-signal-safe.
    static void wakeFromSignal() noexcept;
    // restore() for signal handlers: async-signal-safe and safe to run twice.
    static void restoreFromSignal() noexcept;

  private:
    void open(TerminalDevice device);

    TerminalState state_;
    const MonotonicClock& clock_;
    TerminalCharset charset_;
};
