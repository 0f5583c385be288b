#include "console/terminal/TerminalKeySource.h"

#include <algorithm>

#include "console/Clock.h"
#include "console/MonotonicClock.h"
#include "console/Presentation.h"
#include "console/Terminal.h"
#include "console/terminal/KeyDecoder.h"

TerminalKeySource::TerminalKeySource(Terminal& terminal, Presentation& presentation,
                                     const Clock& clock, const MonotonicClock& monotonic)
    : terminal_(terminal),
      presentation_(presentation),
      clock_(clock),
      monotonic_(monotonic),
      decoder_(std::make_unique<KeyDecoder>()),
      frames_(FramesPerSecond, monotonic.nowNs()) {}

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
    std::int64_t deadline = changed ? frames_.nextFrameNs(now) : clock_.nextChangeNs();
    if (const std::optional<std::int64_t> escape = decoder_->deadlineNs()) {
        deadline = std::min(deadline, *escape);
    }
    // A key that arrives during the wait is left for the next poll: this poll had found none, and
    // a drain that polls until nothing is waiting must see that answer.
    const std::string bytes = terminal_.readInput(deadline);
    decoder_->feed(bytes, monotonic_.nowNs());
    return std::nullopt;
}
