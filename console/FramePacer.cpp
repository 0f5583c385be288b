/*
 * Answers a key poll, or else draws the screen and sleeps until the earliest event that matters.
 */
#include "console/FramePacer.h"

#include <algorithm>

#include "console/Clock.h"
#include "console/KeySource.h"
#include "console/MonotonicClock.h"
#include "console/Presentation.h"
#include "console/TextScreen.h"

FramePacer::FramePacer(KeySource& keys, Presentation& presentation, const TextScreen& screen,
                       const Clock& clock, const MonotonicClock& monotonic)
    : keys_(keys),
      presentation_(presentation),
      screen_(screen),
      clock_(clock),
      monotonic_(monotonic),
      frames_(monotonic.nowNs()) {}

std::optional<KeyPair> FramePacer::nextPair() {
    // A waiting key returns before any drawing, so queued keys drain without a present between
    // them.
    if (std::optional<KeyPair> pair = keys_.takePair()) return pair;
    // Read before presenting, so time spent drawing counts against the frame rather than being
    // added to the wait.
    const std::int64_t now = monotonic_.nowNs();
    const bool changed = presentation_.present(screen_.grid(), screen_.cursor());
    const std::int64_t deadline =
        changed ? frames_.nextFrameNs(now)
                : std::min(clock_.nextChangeNs(), presentation_.nextChangeNs());
    keys_.waitUntil(std::min(deadline, keys_.heldKeyDeadlineNs()));
    return std::nullopt;
}
