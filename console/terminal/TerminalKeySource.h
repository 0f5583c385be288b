#pragma once
// Key pairs from the terminal's bytes: what has been read is decoded, a lone Escape is held until
// its delay has passed (it may begin a sequence), and the wait for more is the terminal's read with
// a deadline, which a signal cuts short.
#include <cstdint>
#include <memory>
#include <optional>

#include "console/KeySource.h"

class KeyDecoder;
class MonotonicClock;
class Terminal;

class TerminalKeySource final : public KeySource {
  public:
    TerminalKeySource(Terminal& terminal, const MonotonicClock& monotonic);
    ~TerminalKeySource() override;
    TerminalKeySource(const TerminalKeySource&) = delete;
    TerminalKeySource& operator=(const TerminalKeySource&) = delete;

    // The next decoded key, after reading what the terminal already has.
    std::optional<KeyPair> takePair() override;
    // When the Escape held back becomes Escape.
    std::int64_t heldKeyDeadlineNs() const override;
    void waitUntil(std::int64_t deadlineNs) override;

  private:
    Terminal& terminal_;
    const MonotonicClock& monotonic_;
    std::unique_ptr<KeyDecoder> decoder_;
};
