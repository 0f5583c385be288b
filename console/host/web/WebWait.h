#pragma once
// The one wait of the program's thread on the page. The browser runs only while the program waits,
// so every wait of the web host comes here: it yields to the browser (never a sleep, which would
// spin and starve the page) until the deadline or a wake-up of the page, and each time it wakes it
// lets the tone output top up its samples and hands a pressed break on.
#include <cstdint>

#include "console/MonotonicClock.h"

class WebWait {
  public:
    // What must run in every wait: the tone output's samples ahead of the audio link.
    class TopUp {
      public:
        virtual ~TopUp() = default;
        // Does what is due; returns the monotonic time at which it is due again, or Never.
        virtual std::int64_t topUp() = 0;
    };

    explicit WebWait(const MonotonicClock& clock);
    WebWait(const WebWait&) = delete;
    WebWait& operator=(const WebWait&) = delete;

    void setTopUp(TopUp* topUp) { topUp_ = topUp; }
    // Called with its context on the program's thread in the wait that sees Ctrl-C or Ctrl-Break.
    void setBreak(void (*onBreak)(void* context), void* context) {
        onBreak_ = onBreak;
        breakContext_ = context;
    }

    // The break raised on the program's thread (a gamepad's B): handed on at once.
    void raiseBreak() {
        if (onBreak_ != nullptr) onBreak_(breakContext_);
    }

    // Returns once done() holds, a break was pressed or the monotonic deadlineNs has passed,
    // whichever is first; a deadline already past returns after one look, without yielding. done()
    // is asked after each wake-up.
    template <typename Done>
    void until(std::int64_t deadlineNs, Done done) {
        for (;;) {
            if (takeBreak()) return;
            const std::int64_t due = topUp_ == nullptr ? Never : topUp_->topUp();
            if (done()) return;
            const std::int64_t now = nowNs();
            if (now >= deadlineNs) return;
            yieldUntil(deadlineNs < due ? deadlineNs : due);
        }
    }

  private:
    // Hands a pressed break on; true when there was one.
    bool takeBreak();
    std::int64_t nowNs() const;
    void yieldUntil(std::int64_t deadlineNs);

    const MonotonicClock& clock_;
    TopUp* topUp_ = nullptr;
    void (*onBreak_)(void* context) = nullptr;
    void* breakContext_ = nullptr;
};
