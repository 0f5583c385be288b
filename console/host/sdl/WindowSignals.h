#pragma once
// The host's signals as the window adds to them: closing the window asks for the program's end as
// a hang-up does, and Ctrl-C or Ctrl-Break pressed in the window is the break notification, with
// the same hooks the signal handler runs. Everything else is the host's signals'.
#include <atomic>

#include "console/Signals.h"

class WindowSignals final : public Signals {
  public:
    explicit WindowSignals(Signals& host) : host_(host) {}

    void install(const BreakHooks& hooks) override;
    bool terminationPending() const noexcept override;
    void putBack() override;

    // The window was closed: the program is to end as on a hang-up.
    void requestEnd() noexcept;
    // The break key in the window: the sound silenced at once, then the mark set. Does nothing
    // before install() and after putBack().
    void raiseBreak() noexcept;

  private:
    Signals& host_;
    BreakHooks hooks_;
    bool installed_ = false;
    std::atomic<bool> endRequested_{false};
};
