#pragma once
// The signals port without signals: it keeps the hooks the console installs, counts the installs
// and put-backs, and lets a test deliver a break or request the end as a handler would, on the
// test's own thread, so that no test raises a real signal where the port suffices.
#include "console/BreakMark.h"
#include "console/Signals.h"

class FakeSignals final : public Signals {
  public:
    void install(const BreakHooks& hooks) override {
        hooks_ = hooks;
        installed_ = true;
        ++installs_;
    }
    bool terminationPending() const noexcept override { return termination_; }
    void putBack() override {
        if (installed_) ++putBacks_;
        installed_ = false;
    }

    // What the break notification's handler does: the sound silenced, then the mark set.
    void deliverBreak() {
        if (!installed_) return;
        hooks_.silence(hooks_.context);
        hooks_.breakMark->set();
    }
    void requestTermination() { termination_ = true; }

    bool installed() const { return installed_; }
    int installs() const { return installs_; }
    int putBacks() const { return putBacks_; }

  private:
    BreakHooks hooks_;
    bool installed_ = false;
    bool termination_ = false;
    int installs_ = 0;
    int putBacks_ = 0;
};
