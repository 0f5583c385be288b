#pragma once
// The window's gamepads: each opened through SDL's game controllers as SDL reports it plugged in
// and closed as it goes, SDL's look at them, which the window makes each time it wakes (SDL's own
// would be every millisecond while its wait sleeps), and the PadWatcher that wakes the window
// when one of them has input or a pad comes or goes.
#include <cstdint>
#include <memory>
#include <vector>

#include "console/host/sdl/PadWatcher.h"

union SDL_Event;
struct SdlLibrary;

class SdlGamepads {
  public:
    // SDL's game controllers are up, their own looks off; wake runs on the watcher's thread.
    SdlGamepads(const SdlLibrary& sdl, PadWatcher::Wake wake);
    // Stops the watcher; the pads stay open until the game controllers go down.
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // What an event taken from SDL does to the pads: one plugged in is opened, one pulled out
    // closed, and the watcher told.
    void taken(const SDL_Event& event);
    // SDL's look at the pads, which turns their input, their coming and their going into events.
    void look();
    // True while a pad is open whose device file cannot be watched (SDL's virtual joystick has
    // none, a file may be closed to the player): the window then looks at the pads at intervals.
    bool unwatched() const { return unwatched_; }

  private:
    void watch();

    const SdlLibrary& sdl_;
    std::vector<std::int32_t> pads_;  // the open pads' joystick instances
    bool unwatched_ = false;
    PadWatcher watcher_;
};
