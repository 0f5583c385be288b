#pragma once
// Where the keyboard's key pairs come from: the terminal's decoded bytes, the window's or the
// page's key events, the null host's script. A source hands over only the keys that are waiting,
// and waits until a deadline or input; the frame pacer sets the pace of the main loop with it.
#include <cstdint>
#include <optional>

#include "console/KeyString.h"
#include "console/MonotonicClock.h"

class KeySource {
  public:
    virtual ~KeySource() = default;
    // The oldest key pair waiting, without waiting; none when none waits.
    virtual std::optional<KeyPair> takePair() = 0;
    // The monotonic instant at which a key held back becomes a key by itself (a lone Escape that
    // may begin a sequence); Never when none is held.
    virtual std::int64_t heldKeyDeadlineNs() const { return Never; }
    // Waits until input comes, a signal or a request to end wakes the host, or the monotonic
    // deadlineNs has passed (Never: no deadline); what came waits for takePair. A deadline in the
    // past only takes what is already there.
    virtual void waitUntil(std::int64_t deadlineNs) = 0;
};
