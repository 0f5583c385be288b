#include "console/host/web/WebKeySource.h"

#include <algorithm>

#include "console/Clock.h"
#include "console/MonotonicClock.h"
#include "console/host/web/WebKeyEvent.h"
#include "console/host/web/WebKeyMap.h"
#include "console/host/web/WebPage.h"
#include "console/host/web/WebPresentation.h"
#include "console/host/web/WebWait.h"

WebKeySource::WebKeySource(WebWait& wait, WebPresentation& presentation,
                           const MonotonicClock& monotonic)
    : wait_(wait),
      presentation_(presentation),
      monotonic_(monotonic),
      frames_(FramesPerSecond, monotonic.nowNs()) {}

std::optional<KeyPair> WebKeySource::nextPair() {
    if (std::optional<KeyPair> pair = takePair()) return pair;

    // Nothing waits: what the pass drew goes out, then the wait that sets the loop's pace. A pass
    // that changed nothing is followed by passes that change nothing until a key, the clock's next
    // text, the cursor's blink or a break, so only those end the wait.
    const std::int64_t now = monotonic_.nowNs();
    const bool changed = presentation_.present();
    std::int64_t deadline = changed ? frames_.nextFrameNs(now) : WebWait::Never;
    if (!changed) {
        WebPage::settled();
        if (clock_ != nullptr) deadline = clock_->nextChangeNs();
    }
    deadline = std::min(deadline, presentation_.nextChangeNs());
    // A key that arrives during the wait is left for the next poll: this poll had found none, and
    // a drain that polls until nothing is waiting must see that answer.
    wait_.until(deadline, [] { return WebPage::keyWaiting(); });
    return std::nullopt;
}

std::optional<KeyPair> WebKeySource::takePair() {
    WebKeyEvent event;
    while (WebPage::takeKey(event)) {
        if (std::optional<KeyPair> pair = WebKeyMap::pairOf(event)) return pair;
    }
    return std::nullopt;
}
