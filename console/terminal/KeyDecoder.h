#pragma once
// Turns the terminal's input bytes into the PC's key pairs through one fixed table of sequences
// that does not depend on TERM. Pure: time is the caller's, given with every call. What the pairs
// mean is left to the keyboard.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/KeyString.h"

class KeyDecoder {
  public:
    // How long a lone Escape byte waits for the rest of a sequence before it is the Escape key.
    static constexpr std::int64_t EscapeDelayNs = 25'000'000;
    // A sequence longer than this is no key: it is dropped, and so is the rest of it.
    static constexpr std::size_t MaxSequenceBytes = 32;

    // Takes bytes that arrived at nowNs; a pending incomplete sequence whose delay ran out before
    // them is settled first, so the result does not depend on how the bytes were split into reads.
    void feed(std::string_view bytes, std::int64_t nowNs);
    // The next decoded pair, oldest first; an incomplete sequence whose delay has run out by nowNs
    // becomes Escape (or Alt+O), or is dropped whole.
    std::optional<KeyPair> next(std::int64_t nowNs);
    // When the bytes still waiting for the rest of a sequence run out of time; none when none wait.
    std::optional<std::int64_t> deadlineNs() const;

  private:
    void decodeWaiting();
    void settleExpired(std::int64_t nowNs);
    void consume(std::size_t count);

    std::string waiting_;                  // bytes not yet decoded: the start of one sequence
    std::vector<std::int64_t> arrivedNs_;  // the arrival of each waiting byte
    std::deque<KeyPair> decoded_;
    bool skippingTail_ = false;  // inside the rest of an over-long sequence
    std::int64_t skipSinceNs_ = 0;
};
