#pragma once
// The terminal as the console layer needs it: program mode on and off, bytes out in one write, the
// window's size, and bytes in with a deadline. The host backend is HostTerminal; tests use a fake.
#include <cstdint>
#include <string>
#include <string_view>

struct TerminalSize {
    int rows = 25;
    int columns = 80;
    bool operator==(const TerminalSize&) const = default;
};

// The characters a terminal takes: UTF-8, or (where the locale's character set is not UTF-8) 7-bit
// ASCII with the DEC line-drawing set for the box lines.
enum class TerminalCharset { Utf8, AsciiWithLineDrawing };

class Terminal {
  public:
    virtual ~Terminal() = default;
    // No echo, no line buffering, signals kept, automatic margins off, cursor hidden, screen
    // cleared; the main screen, never the alternate one.
    virtual void enterProgramMode() = 0;
    // Gives back the modes found at enterProgramMode and shows the cursor; safe to run twice and
    // from a signal handler.
    virtual void restore() = 0;
    // Sends all the bytes in one write.
    virtual void write(std::string_view bytes) = 0;
    virtual TerminalSize size() = 0;
    // The characters the screen may be sent in; fixed for the terminal's life.
    virtual TerminalCharset charset() const = 0;
    // True once after a resize or a return from suspension: the whole grid must be sent again.
    virtual bool takeRedrawRequest() = 0;
    // Waits until input is readable, a signal arrives, or the monotonic deadline (nanoseconds of
    // the console's MonotonicClock) has passed; returns the bytes read, possibly none. A deadline
    // in the past only reads what is already there.
    virtual std::string readInput(std::int64_t deadlineNs) = 0;
};
