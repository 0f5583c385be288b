/*
 * Waiting and polling feed one decoder, so a key sequence split between two reads still joins up.
 */
#include "console/terminal/TerminalKeySource.h"

#include "console/MonotonicClock.h"
#include "console/Terminal.h"
#include "console/terminal/KeyDecoder.h"

TerminalKeySource::TerminalKeySource(Terminal& terminal, const MonotonicClock& monotonic)
    : terminal_(terminal), monotonic_(monotonic), decoder_(std::make_unique<KeyDecoder>()) {}

// Defaulted here because unique_ptr needs the complete KeyDecoder to delete it.
TerminalKeySource::~TerminalKeySource() = default;

std::optional<KeyPair> TerminalKeySource::takePair() {
    const std::int64_t now = monotonic_.nowNs();
    if (std::optional<KeyPair> pair = decoder_->next(now)) return pair;
    // A deadline of now makes this read a poll.
    decoder_->feed(terminal_.readInput(now), now);
    return decoder_->next(now);
}

std::int64_t TerminalKeySource::heldKeyDeadlineNs() const {
    return decoder_->deadlineNs().value_or(Never);
}

void TerminalKeySource::waitUntil(std::int64_t deadlineNs) {
    const std::string bytes = terminal_.readInput(deadlineNs);
    // The clock is read afresh since the read may end before its deadline.
    decoder_->feed(bytes, monotonic_.nowNs());
}
