#include "console/host/web/WebKeySource.h"

#include "console/host/web/WebKeyEvent.h"
#include "console/host/web/WebKeyMap.h"
#include "console/host/web/WebPage.h"
#include "console/host/web/WebWait.h"

std::optional<KeyPair> WebKeySource::takePair() {
    WebKeyEvent event;
    while (WebPage::takeKey(event)) {
        if (std::optional<KeyPair> pair = WebKeyMap::pairOf(event)) return pair;
    }
    return std::nullopt;
}

void WebKeySource::waitUntil(std::int64_t deadlineNs) {
    wait_.until(deadlineNs, [] { return WebPage::keyWaiting(); });
}
