#pragma once
// The page's signals in the console's terms: Ctrl-C and Ctrl-Break, which the page never hands over
// as keys, are the break notification, passed on by the page's wait; nothing asks the program to
// end (closing the tab just stops it), and there are no dispositions to put back.
#include "console/Signals.h"

class WebWait;

class WebSignals final : public Signals {
  public:
    // Registers itself as the wait's break.
    explicit WebSignals(WebWait& wait);
    ~WebSignals() override;
    WebSignals(const WebSignals&) = delete;
    WebSignals& operator=(const WebSignals&) = delete;

    void install(const BreakHooks& hooks) override { hooks_ = hooks; }
    bool terminationPending() const noexcept override { return false; }
    // A break after this is lost, as one after the host's dispositions are put back is.
    void putBack() override { hooks_ = {}; }

  private:
    // The sound silenced at once, then the mark set, as the host's break handler does.
    static void onBreak(void* context);

    WebWait& wait_;
    BreakHooks hooks_;
};
