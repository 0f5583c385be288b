#include "console/host/sdl/SdlKeySource.h"

#include <algorithm>
#include <limits>

#include "console/Clock.h"
#include "console/MonotonicClock.h"
#include "console/host/sdl/SdlEventTranslator.h"
#include "console/host/sdl/WindowEvents.h"
#include "console/host/sdl/WindowPresentation.h"
#include "console/host/sdl/WindowSignals.h"

namespace {
constexpr std::int64_t Forever = -1;
}  // namespace

SdlKeySource::SdlKeySource(WindowEvents& window, WindowPresentation& presentation,
                           WindowSignals& signals, const MonotonicClock& monotonic)
    : window_(window),
      presentation_(presentation),
      signals_(signals),
      monotonic_(monotonic),
      translator_(std::make_unique<SdlEventTranslator>()),
      frames_(FramesPerSecond, monotonic.nowNs()) {}

SdlKeySource::~SdlKeySource() = default;

void SdlKeySource::attach(const Clock& clock) { clock_ = &clock; }

std::optional<KeyPair> SdlKeySource::nextPair() {
    SDL_Event event;
    while (pairs_.empty() && window_.pollEvent(event)) take(event);
    if (!pairs_.empty()) {
        const KeyPair pair = pairs_.front();
        pairs_.pop_front();
        return pair;
    }

    // Nothing waits: what the pass drew goes out, then the wait that sets the loop's pace. A pass
    // that changed nothing is followed by passes that change nothing until a key, the clock's next
    // text or another event, so only those end the wait.
    const std::int64_t now = monotonic_.nowNs();
    const bool changed = presentation_.present();
    std::int64_t deadline = frames_.nextFrameNs(now);
    if (!changed) {
        deadline = std::min(
            clock_ != nullptr ? clock_->nextChangeNs() : std::numeric_limits<std::int64_t>::max(),
            presentation_.nextBlinkNs());
    }
    // A key that arrives during the wait is left for the next poll: this poll had found none, and
    // a drain that polls until nothing is waiting must see that answer.
    if (window_.waitEvent(event, std::max<std::int64_t>(deadline - monotonic_.nowNs(), 0))) {
        take(event);
    }
    return std::nullopt;
}

void SdlKeySource::holdUntilKey() {
    // Keys pressed before the hold began were meant for the game, not for the report.
    SDL_Event event;
    // A close among them ends the hold through the termination request.
    while (window_.pollEvent(event)) take(event);
    pairs_.clear();
    while (!signals_.terminationPending()) {
        presentation_.present();
        const std::int64_t blink = presentation_.nextBlinkNs();
        const std::int64_t timeout = blink == std::numeric_limits<std::int64_t>::max()
                                         ? Forever
                                         : std::max<std::int64_t>(blink - monotonic_.nowNs(), 0);
        if (!window_.waitEvent(event, timeout)) continue;
        if (take(event)) return;
    }
}

bool SdlKeySource::take(const SDL_Event& event) {
    const SdlEventTranslator::Input input = translator_->translate(event);
    for (std::size_t i = 0; i < input.pairCount; ++i) pairs_.push_back(input.pairs[i]);
    if (input.breakKey) signals_.raiseBreak();
    if (input.closed) signals_.requestEnd();
    if (input.toggleFullScreen) window_.toggleFullScreen();
    if (input.redraw) presentation_.redraw();
    if (input.pointer != SdlEventTranslator::Pointer::Unchanged) {
        window_.showPointer(input.pointer == SdlEventTranslator::Pointer::Show);
    }
    return input.keyPressed || input.breakKey || input.closed;
}
