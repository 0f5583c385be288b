#include "console/host/web/WebWait.h"

#include <emscripten.h>

#include "console/MonotonicClock.h"
#include "console/host/web/WebPage.h"

namespace {
constexpr double NsPerMs = 1'000'000.0;
}  // namespace

WebWait::WebWait(const MonotonicClock& clock) : clock_(clock) {}

bool WebWait::takeBreak() {
    if (!WebPage::takeBreak()) return false;
    if (onBreak_ != nullptr) onBreak_(breakContext_);
    return true;
}

std::int64_t WebWait::nowNs() const { return clock_.nowNs(); }

// The page counts in its own milliseconds; the deadline is carried over as a distance from now.
void WebWait::yieldUntil(std::int64_t deadlineNs) {
    const std::int64_t distanceNs = deadlineNs - nowNs();
    WebPage::wait(emscripten_get_now() + static_cast<double>(distanceNs) / NsPerMs);
}
