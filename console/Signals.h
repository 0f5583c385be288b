#pragma once
// What the console needs of the host's signals: the break notification's hooks installed at the
// start, a request to end the program (on Linux SIGTERM, SIGHUP or SIGQUIT) to look for in every
// wait, and the host's own dispositions put back at the end.

class BreakMark;

class Signals {
  public:
    // What a break notification does to the console: silence the sound at once and set the mark.
    // Both run in signal context and are async-signal-safe.
    struct BreakHooks {
        BreakMark* breakMark = nullptr;
        void (*silence)(void* context) noexcept = nullptr;
        void* context = nullptr;
    };

    virtual ~Signals() = default;
    // Installs the hooks; Console::start runs it first.
    virtual void install(const BreakHooks& hooks) = 0;
    // True once a request to end the program has come; async-signal-safe.
    virtual bool terminationPending() const noexcept = 0;
    // Puts back what install found; Console::shutDown runs it last. Safe to run twice.
    virtual void putBack() = 0;
};
