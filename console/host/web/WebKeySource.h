#pragma once
// Key pairs from the page's key events: each event becomes its PC key pair through the shared
// key-event table, and the wait for one is the page's wait, which a break also ends.
#include <cstdint>
#include <optional>

#include "console/KeySource.h"

class WebWait;

class WebKeySource final : public KeySource {
  public:
    explicit WebKeySource(WebWait& wait) : wait_(wait) {}

    // The pair of the oldest waiting event that has one; the events without one are dropped.
    std::optional<KeyPair> takePair() override;
    // Yields to the browser until a key event waits, a break, or the deadline.
    void waitUntil(std::int64_t deadlineNs) override;

  private:
    WebWait& wait_;
};
