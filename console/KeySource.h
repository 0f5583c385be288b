#pragma once
// Where the keyboard's key pairs come from. The host source decodes the terminal's bytes and sets the
// pace of the main loop; tests script the pairs.
#include <optional>

#include "console/KeyString.h"

class KeySource {
public:
    virtual ~KeySource() = default;
    // The next waiting key pair, or none. When none is waiting the host source presents the grid and
    // waits up to one frame (or, on a settled screen, until a key, the clock's text or a signal).
    virtual std::optional<KeyPair> nextPair() = 0;
};
