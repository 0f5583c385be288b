#pragma once
// Key pairs from the window's events, waited for in SDL's event wait: the keyboard's, and the
// gamepads' through the gamepad table, their held directions repeating as keys do. The events'
// other meanings are carried out here too: the window's close and the break key through the
// window's signals, full screen, the pointer, a picture to show again. At the end it holds a report
// in the window until a key.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "console/KeySource.h"
#include "console/ScreenGrid.h"
#include "console/keys/Gamepad.h"

class MonotonicClock;
class SdlEventTranslator;
class WindowEvents;
class WindowPresentation;
class WindowSignals;

class SdlKeySource final : public KeySource {
  public:
    SdlKeySource(WindowEvents& window, WindowPresentation& presentation, WindowSignals& signals,
                 const MonotonicClock& monotonic);
    ~SdlKeySource() override;
    SdlKeySource(const SdlKeySource&) = delete;
    SdlKeySource& operator=(const SdlKeySource&) = delete;

    // The next pair of the events already waiting.
    std::optional<KeyPair> takePair() override;
    // When a gamepad's held direction repeats next.
    std::int64_t heldKeyDeadlineNs() const override { return gamepad_.nextRepeatNs(); }
    // SDL's event wait; the one event it brings is carried out.
    void waitUntil(std::int64_t deadlineNs) override;

    // Keeps the grid and cursor shown (the cursor blinking) until a key is pressed after this
    // began, the window is closed or the program is asked to end.
    void holdUntilKey(const ScreenGrid& grid, const Cursor& cursor);

  private:
    // Carries out what an event means; true when it ends a hold (a key pressed afresh, the break
    // key, the window closed).
    bool take(const union SDL_Event& event);
    // SDL's event wait up to the monotonic deadline; true with the event when one came.
    bool waitEvent(union SDL_Event& event, std::int64_t deadlineNs);
    // What a gamepad's control does: its pair queued, or the break raised.
    void deliver(const GamepadTable::Meaning& meaning);

    WindowEvents& window_;
    WindowPresentation& presentation_;
    WindowSignals& signals_;
    const MonotonicClock& monotonic_;
    std::unique_ptr<SdlEventTranslator> translator_;
    std::deque<KeyPair> pairs_;
    Gamepad gamepad_;
};
