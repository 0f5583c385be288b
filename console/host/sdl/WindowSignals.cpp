/*
 * Adds the window's own end and break requests to the host's signals, keeping a copy of the hooks
 * so that raiseBreak() can run them itself.
 */
#include "console/host/sdl/WindowSignals.h"

#include "console/BreakMark.h"

void WindowSignals::install(const BreakHooks& hooks) {
    hooks_ = hooks;
    // Drops a close request left from before, which would otherwise report termination at once.
    endRequested_.store(false);
    host_.install(hooks);
    installed_ = true;
}

bool WindowSignals::terminationPending() const noexcept {
    return endRequested_.load() || host_.terminationPending();
}

void WindowSignals::putBack() {
    installed_ = false;
    host_.putBack();
}

void WindowSignals::requestEnd() noexcept { endRequested_.store(true); }

void WindowSignals::raiseBreak() noexcept {
    if (!installed_) return;
    if (hooks_.silence != nullptr) hooks_.silence(hooks_.context);
    if (hooks_.breakMark != nullptr) hooks_.breakMark->set();
}
