/*
 * Registers a static callback with the page's wait, with this object as its context, and forwards
 * each break to the hooks installed at that moment.
 */
#include "console/host/web/WebSignals.h"

#include "console/BreakMark.h"
#include "console/host/web/WebWait.h"

WebSignals::WebSignals(WebWait& wait) : wait_(wait) { wait_.setBreak(&WebSignals::onBreak, this); }

// The wait holds a raw pointer to this object, so it must outlive it and forget it here.
WebSignals::~WebSignals() { wait_.setBreak(nullptr, nullptr); }

void WebSignals::onBreak(void* context) {
    const BreakHooks& hooks = static_cast<WebSignals*>(context)->hooks_;
    if (hooks.silence != nullptr) hooks.silence(hooks.context);
    if (hooks.breakMark != nullptr) hooks.breakMark->set();
}
