/*
 * Output gathers in one string and input leaves a queue chunk by chunk, with counters and flags
 * noting the requests.
 */
#include "tests/support/FakeTerminal.h"

void FakeTerminal::enterProgramMode() {
    ++enterCount_;
    inProgramMode_ = true;
}

void FakeTerminal::restore() {
    ++restoreCount_;
    inProgramMode_ = false;
}

void FakeTerminal::write(std::string_view bytes) {
    written_ += bytes;
    ++writeCount_;
}

bool FakeTerminal::takeRedrawRequest() {
    const bool requested = redrawRequested_;
    redrawRequested_ = false;
    return requested;
}

std::string FakeTerminal::readInput(std::int64_t deadlineNs) {
    readDeadlines_.push_back(deadlineNs);
    // The hook runs before the queue is checked, so input it queues can be returned by this same
    // call.
    if (readHook_) readHook_(deadlineNs);
    if (input_.empty()) return {};
    std::string chunk = std::move(input_.front());
    input_.pop_front();
    return chunk;
}

std::string FakeTerminal::takeWritten() {
    // Only the mark moves: after a take at 10 bytes, 3 more written bytes make the next take
    // return those 3.
    std::string recent = written_.substr(takenUpTo_);
    takenUpTo_ = written_.size();
    return recent;
}
