#pragma once
// Where the keyboard's key pairs come from. The terminal's source decodes its bytes and sets the
// pace of the main loop; the null host's scripts the pairs.
#include <optional>

#include "console/KeyString.h"

class KeySource {
  public:
    virtual ~KeySource() = default;
    // The next waiting key pair, or none. When none is waiting a source presents the grid and waits
    // up to one frame (or, on a settled screen, until a key, the clock's text or a signal).
    virtual std::optional<KeyPair> nextPair() = 0;
};
