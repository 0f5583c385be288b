#include "console/terminal/TerminalKeySource.h"

#include <algorithm>

#include "console/Clock.h"
#include "console/MonotonicClock.h"
#include "console/Presentation.h"
#include "console/Terminal.h"
#include "console/Units.h"
#include "console/terminal/KeyDecoder.h"

TerminalKeySource::TerminalKeySource(Terminal& terminal, Presentation& presentation,
                                     const Clock& clock, const MonotonicClock& monotonic)
    : terminal_(terminal),
      presentation_(presentation),
      clock_(clock),
      monotonic_(monotonic),
      decoder_(std::make_unique<KeyDecoder>()),
      frameOriginNs_(monotonic.nowNs()) {}

TerminalKeySource::~TerminalKeySource() = default;

std::optional<KeyPair> TerminalKeySource::nextPair() {
    std::int64_t now = monotonic_.nowNs();
    if (std::optional<KeyPair> pair = decoder_->next(now)) return pair;
    decoder_->feed(terminal_.readInput(now), now);
    if (std::optional<KeyPair> pair = decoder_->next(now)) return pair;

    // Nothing waits: what the pass drew goes out, then the wait that sets the loop's pace. A pass
    // that changed nothing is followed by passes that change nothing until a key, the clock's next
    // text or a signal, so only those end the wait.
    const bool changed = presentation_.present();
    std::int64_t deadline = changed ? nextFrameNs(now) : clock_.nextChangeNs();
    if (const std::optional<std::int64_t> escape = decoder_->deadlineNs()) {
        deadline = std::min(deadline, *escape);
    }
    // A key that arrives during the wait is left for the next poll: this poll had found none, and
    // a drain that polls until nothing is waiting must see that answer.
    const std::string bytes = terminal_.readInput(deadline);
    decoder_->feed(bytes, monotonic_.nowNs());
    return std::nullopt;
}

std::int64_t TerminalKeySource::nextFrameNs(std::int64_t nowNs) const {
    // Frame k falls at origin + k/70 s, computed from k each time so that no rounding accumulates.
    const std::int64_t elapsed = std::max<std::int64_t>(nowNs - frameOriginNs_, 0);
    std::int64_t frame = elapsed * FramesPerSecond / NanosecondsPerSecond + 1;
    auto frameAt = [this](std::int64_t k) {
        return frameOriginNs_ + k * NanosecondsPerSecond / FramesPerSecond;
    };
    while (frameAt(frame) <= nowNs) ++frame;
    return frameAt(frame);
}
