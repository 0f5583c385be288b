#pragma once
// Key pairs from a script instead of a keyboard: each poll takes the next step, a key or a poll
// that finds none. The wait after a poll that found none takes that step and runs the idle action
// where a real source would wait (the null host moves its clock on by a frame); the wait after a
// poll that found the script used up runs the used-up action too (a test throws, a headless run
// asks for the end).
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "console/KeySource.h"

class ScriptedKeySource final : public KeySource {
  public:
    // One key, for one poll.
    void type(KeyPair key);
    // Polls that find no key.
    void idle(int polls = 1);
    // Keys and, for each empty entry, a poll that finds none, in order.
    void queue(const std::vector<std::optional<KeyPair>>& steps);
    void onIdle(std::function<void()> action) { idle_ = std::move(action); }
    void onUsedUp(std::function<void()> action) { usedUp_ = std::move(action); }

    // The next step's key; none, leaving the step for the wait, when it is a poll that finds none.
    std::optional<KeyPair> takePair() override;
    // Takes a step that finds no key and runs the actions; the deadline moves nothing.
    void waitUntil(std::int64_t deadlineNs) override;

    // The steps not yet taken.
    std::size_t pending() const { return script_.size(); }
    // Every poll so far: every takePair.
    int polls() const { return polls_; }

  private:
    std::deque<std::optional<KeyPair>> script_;
    std::function<void()> idle_;
    std::function<void()> usedUp_;
    int polls_ = 0;
};
