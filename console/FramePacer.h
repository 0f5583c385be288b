#pragma once
// The pace of the main loop, the same on every host: a key poll that finds a key waiting answers
// it at once; one that finds none presents the screen, waits, and answers none. After a pass that
// changed the screen the wait lasts until the next frame (1/70 s on a fixed schedule that keys do
// not shift); after one that changed nothing, passes change nothing until a key, the clock's next
// text or the picture's own next change (the cursor's blink), so only those end it. A key held
// back by the source (a lone Escape) bounds either wait, and so does input or a signal.
#include <optional>

#include "console/FrameSchedule.h"
#include "console/KeyString.h"

class Clock;
class KeySource;
class MonotonicClock;
class Presentation;
class TextScreen;

class FramePacer {
  public:
    // The frames count from now.
    FramePacer(KeySource& keys, Presentation& presentation, const TextScreen& screen,
               const Clock& clock, const MonotonicClock& monotonic);

    // The next waiting key pair; else the screen presented, the wait, and none. A key that arrives
    // during the wait is left for the next call: this one had found none, and a drain that polls
    // until nothing is waiting must see that answer.
    std::optional<KeyPair> nextPair();

  private:
    KeySource& keys_;
    Presentation& presentation_;
    const TextScreen& screen_;
    const Clock& clock_;
    const MonotonicClock& monotonic_;
    FrameSchedule frames_;
};
