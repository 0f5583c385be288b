/*
 * Turns the page's queued events into key pairs, one per call, and adds the repeats that a held
 * gamepad direction produces by the clock. Keyboard events go through the key map; gamepad events
 * update the gamepad's state first and may yield a pair, a break or nothing.
 */
#include "console/host/web/WebKeySource.h"

#include "console/MonotonicClock.h"
#include "console/host/web/WebKeyEvent.h"
#include "console/host/web/WebKeyMap.h"
#include "console/host/web/WebPage.h"
#include "console/host/web/WebWait.h"

namespace {
// Usages 0 to 7 are controls; 8 and 9 are the stick's axes.
constexpr std::int32_t PadControls = 8;
}  // namespace

std::optional<KeyPair> WebKeySource::takePair() {
    WebKeyEvent event;
    while (WebPage::takeKey(event)) {
        if ((event.modifiers & WebKeyEvent::Pad) != 0) {
            if (std::optional<KeyPair> pair = pad(event)) return pair;
        } else if (std::optional<KeyPair> pair = WebKeyMap::pairOf(event)) {
            return pair;
        }
    }
    // Reached only with the queue empty, so a release already waiting is seen before the direction
    // can repeat.
    if (const auto repeat = gamepad_.takeRepeat(monotonic_.nowNs())) return deliver(*repeat);
    return std::nullopt;
}

void WebKeySource::waitUntil(std::int64_t deadlineNs) {
    wait_.until(deadlineNs, [] { return WebPage::keyWaiting(); });
}

std::optional<KeyPair> WebKeySource::pad(const WebKeyEvent& event) {
    if (event.usage == WebKeyEvent::PadStickX || event.usage == WebKeyEvent::PadStickY) {
        (event.usage == WebKeyEvent::PadStickX ? stickX_ : stickY_) = event.codePoint;
        // An event brings one axis; the other keeps its last value, so the stick is judged by
        // both.
        const auto turned = gamepad_.moveStick(stickX_, stickY_, monotonic_.nowNs());
        return turned ? deliver(*turned) : std::nullopt;
    }
    if (event.usage < 0 || event.usage >= PadControls) return std::nullopt;
    const auto control = static_cast<PadControl>(event.usage);
    if (event.pressed == 0) {
        gamepad_.release(control);
        return std::nullopt;
    }
    return deliver(gamepad_.press(control, monotonic_.nowNs()));
}

std::optional<KeyPair> WebKeySource::deliver(const GamepadTable::Meaning& meaning) {
    if (meaning.breakKey) wait_.raiseBreak();
    return meaning.pair;
}
