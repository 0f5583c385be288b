#pragma once
// Whatever shows the console's screen: taken over when the console starts, handed the grid and
// the cursor to show before the program waits for anything (a key, the next frame, room in the
// note queue, the end of a note, the end of the program), and given back when the console shuts
// down. A picture that changes by itself (a blinking cursor) says when it next does.
#include <cstdint>

#include "console/MonotonicClock.h"
#include "console/ScreenGrid.h"

class Presentation {
  public:
    virtual ~Presentation() = default;
    // Takes the display for the program (a terminal into its program mode); Console::start runs it
    // before the screen is cleared. A display that needs no taking over does nothing here.
    virtual void takeOver() {}
    // Shows the grid and the cursor, sending what changed since the last presentation; true when
    // anything had changed.
    virtual bool present(const ScreenGrid& grid, const Cursor& cursor) = 0;
    // Asked on a settled screen, after a presentation that changed nothing, before the program
    // waits for the next change: the monotonic instant at which the picture next changes by itself
    // (the cursor's blink); Never when it does not.
    virtual std::int64_t nextChangeNs() { return Never; }
    // The last presentation of the grid and the cursor, then the display given back as takeOver
    // found it; Console::shutDown runs it after the cursor is shown. Safe to run twice.
    virtual void giveBack(const ScreenGrid& grid, const Cursor& cursor) {
        (void)grid;
        (void)cursor;
    }
};
