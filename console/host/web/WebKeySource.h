#pragma once
// Key pairs from the page's key events: each event becomes its PC key pair through the shared
// key-event table (a gamepad's through the gamepad table, its held directions repeating), and the
// wait for one is the page's wait, which a break also ends.
#include <cstdint>
#include <optional>

#include "console/KeySource.h"
#include "console/keys/Gamepad.h"

class MonotonicClock;
class WebWait;
struct WebKeyEvent;

class WebKeySource final : public KeySource {
  public:
    WebKeySource(WebWait& wait, const MonotonicClock& monotonic)
        : wait_(wait), monotonic_(monotonic) {}

    // The pair of the oldest waiting event that has one; the events without one are dropped. A
    // gamepad's control is the pair the gamepad table gives it, or the break; a held direction's
    // repeat comes when nothing else waits.
    std::optional<KeyPair> takePair() override;
    // When a gamepad's held direction repeats next.
    std::int64_t heldKeyDeadlineNs() const override { return gamepad_.nextRepeatNs(); }
    // Yields to the browser until a key event waits, a break, or the deadline.
    void waitUntil(std::int64_t deadlineNs) override;

  private:
    // A gamepad's event: the pair it gives, if any.
    std::optional<KeyPair> pad(const WebKeyEvent& event);
    // What a gamepad's control does: its pair, or the break raised.
    std::optional<KeyPair> deliver(const GamepadTable::Meaning& meaning);

    WebWait& wait_;
    const MonotonicClock& monotonic_;
    Gamepad gamepad_;
    int stickX_ = 0;
    int stickY_ = 0;
};
