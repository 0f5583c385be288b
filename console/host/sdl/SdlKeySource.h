#pragma once
// Key pairs from the window's events, and the pace of the main loop as the terminal sets it: when
// no key waits, the picture is presented and the source waits in SDL's event wait for the next
// frame (1/70 s on a fixed schedule), or, when nothing had changed, for an event, the clock's next
// text or the cursor's next blink. The events' other meanings are carried out here too: the
// window's close and the break key through the window's signals, full screen, the pointer, a
// picture to show again.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "console/FrameSchedule.h"
#include "console/KeySource.h"

class Clock;
class MonotonicClock;
class SdlEventTranslator;
class WindowEvents;
class WindowPresentation;
class WindowSignals;

class SdlKeySource final : public KeySource {
  public:
    static constexpr int FramesPerSecond = 70;

    SdlKeySource(WindowEvents& window, WindowPresentation& presentation, WindowSignals& signals,
                 const MonotonicClock& monotonic);
    ~SdlKeySource() override;
    SdlKeySource(const SdlKeySource&) = delete;
    SdlKeySource& operator=(const SdlKeySource&) = delete;

    // The clock whose next text ends a settled wait; once, before the console starts.
    void attach(const Clock& clock);

    std::optional<KeyPair> nextPair() override;

    // Keeps what the window shows (the cursor blinking) until a key is pressed after this began,
    // the window is closed or the program is asked to end.
    void holdUntilKey();

  private:
    // Carries out what an event means; true when it ends a hold (a key pressed afresh, the break
    // key, the window closed).
    bool take(const union SDL_Event& event);
    WindowEvents& window_;
    WindowPresentation& presentation_;
    WindowSignals& signals_;
    const MonotonicClock& monotonic_;
    const Clock* clock_ = nullptr;
    std::unique_ptr<SdlEventTranslator> translator_;
    std::deque<KeyPair> pairs_;
    FrameSchedule frames_;
};
