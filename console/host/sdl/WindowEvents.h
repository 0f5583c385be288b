#pragma once
// What the window's key source needs of the window: its events, waited for without spinning, and
// the two things a key does to the window itself. The SDL window is the one; tests script them.
#include <cstdint>

union SDL_Event;

class WindowEvents {
  public:
    virtual ~WindowEvents() = default;
    // The next waiting event, without waiting; false when none waits.
    virtual bool pollEvent(SDL_Event& event) = 0;
    // Waits for the next event up to timeoutNs, with no limit when it is Never; false when none
    // came.
    virtual bool waitEvent(SDL_Event& event, std::int64_t timeoutNs) = 0;
    // Full screen on the desktop's own mode, or back to the window.
    virtual void toggleFullScreen() = 0;
    // The mouse pointer shown or hidden over the window.
    virtual void showPointer(bool shown) = 0;
};
