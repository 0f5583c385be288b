/*
 * Feeds one queue of key pairs from two sources: window events, which the translator splits into
 * their meanings, and the gamepad's presses, stick turns and repeats. Every event goes through
 * take(), which queues pairs and at once carries out the other effects, so an event taken while
 * waiting leaves its pairs for the next takePair().
 */
#include "console/host/sdl/SdlKeySource.h"

#include <algorithm>

#include "console/MonotonicClock.h"
#include "console/host/sdl/SdlEventTranslator.h"
#include "console/host/sdl/WindowEvents.h"
#include "console/host/sdl/WindowPresentation.h"
#include "console/host/sdl/WindowSignals.h"

SdlKeySource::SdlKeySource(WindowEvents& window, WindowPresentation& presentation,
                           WindowSignals& signals, const MonotonicClock& monotonic)
    : window_(window),
      presentation_(presentation),
      signals_(signals),
      monotonic_(monotonic),
      translator_(std::make_unique<SdlEventTranslator>()) {}

SdlKeySource::~SdlKeySource() = default;

// Events are taken only until one yields a pair; the rest stay with SDL for later calls. A repeat
// is asked for only when the events gave nothing, so fresh input goes ahead of it.
std::optional<KeyPair> SdlKeySource::takePair() {
    SDL_Event event;
    while (pairs_.empty() && window_.pollEvent(event)) take(event);
    if (pairs_.empty()) {
        if (const auto repeat = gamepad_.takeRepeat(monotonic_.nowNs())) deliver(*repeat);
    }
    if (pairs_.empty()) return std::nullopt;
    const KeyPair pair = pairs_.front();
    pairs_.pop_front();
    return pair;
}

void SdlKeySource::waitUntil(std::int64_t deadlineNs) {
    SDL_Event event;
    if (waitEvent(event, deadlineNs)) take(event);
}

void SdlKeySource::holdUntilKey(const ScreenGrid& grid, const Cursor& cursor) {
    // Keys pressed before the hold began were meant for the game, not for the report.
    SDL_Event event;
    // A close among them ends the hold through the termination request.
    while (window_.pollEvent(event)) take(event);
    // Only the pairs are dropped; whatever else those events meant has been carried out already.
    pairs_.clear();
    while (!signals_.terminationPending()) {
        presentation_.present(grid, cursor);
        // A wait that ends without an event goes round again, which checks for termination and
        // presents the picture anew, so the cursor can blink.
        if (!waitEvent(event, presentation_.nextChangeNs())) continue;
        if (take(event)) return;
    }
}

bool SdlKeySource::waitEvent(SDL_Event& event, std::int64_t deadlineNs) {
    // Never is a marker, not a time, and must stay out of the subtraction. A deadline already past
    // gives 0: due at 5 ms with the clock at 8 ms, the wait is 0, not -3 ms.
    const std::int64_t timeoutNs =
        deadlineNs == Never ? Never : std::max<std::int64_t>(deadlineNs - monotonic_.nowNs(), 0);
    return window_.waitEvent(event, timeoutNs);
}

bool SdlKeySource::take(const SDL_Event& event) {
    const SdlEventTranslator::Input input = translator_->translate(event);
    for (std::size_t i = 0; i < input.pairCount; ++i) pairs_.push_back(input.pairs[i]);
    if (input.padDown) deliver(gamepad_.press(*input.padDown, monotonic_.nowNs()));
    if (input.padUp) gamepad_.release(*input.padUp);
    // Whether a stick movement counts as a press is known only once gamepad_ has judged it, so it
    // is added here to what the translator reports.
    bool stickPressed = false;
    if (input.stickMoved) {
        const auto turned = gamepad_.moveStick(input.stickX, input.stickY, monotonic_.nowNs());
        if (turned) deliver(*turned);
        stickPressed = turned.has_value();
    }
    if (input.breakKey) signals_.raiseBreak();
    if (input.closed) signals_.requestEnd();
    if (input.toggleFullScreen) window_.toggleFullScreen();
    if (input.redraw) presentation_.redraw();
    if (input.pointer != SdlEventTranslator::Pointer::Unchanged) {
        window_.showPointer(input.pointer == SdlEventTranslator::Pointer::Show);
    }
    return input.keyPressed || stickPressed || input.breakKey || input.closed;
}

void SdlKeySource::deliver(const GamepadTable::Meaning& meaning) {
    if (meaning.pair) pairs_.push_back(*meaning.pair);
    if (meaning.breakKey) signals_.raiseBreak();
}
