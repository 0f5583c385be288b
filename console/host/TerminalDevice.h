#pragma once
// The terminal the host draws on and reads from, as found at the start: the descriptors for input
// and output, and which of them the host opened itself. An output of its own is opened
// non-blocking, so that a write can wait for room and still give up, without changing the
// descriptors the program shares with whoever started it; what the host opens is never 0, 1 or 2,
// whichever of those is closed.
#include <optional>

struct TerminalDevice {
    int input = -1;
    int output = -1;
    bool ownsInput = false;   // opened here; closed with the terminal
    bool ownsOutput = false;  // opened here, non-blocking; closed with the terminal

    // The standard input and output when both are terminals (the output opened afresh on the
    // same device where the host allows it), else the controlling terminal, /dev/tty; nothing
    // when there is neither.
    static std::optional<TerminalDevice> find();
    // The descriptor as it stands, shared: input and output, owned by whoever handed it in.
    static TerminalDevice shared(int fd);
};
