#pragma once
// Whatever shows the console's screen: taken over when the console starts, presented before the
// program waits for anything (a key, the next frame, room in the note queue, the end of a note, the
// end of the program), and given back when the console shuts down.

class Presentation {
  public:
    virtual ~Presentation() = default;
    // Takes the display for the program (a terminal into its program mode); Console::start runs it
    // before the screen is cleared. A display that needs no taking over does nothing here.
    virtual void takeOver() {}
    // Sends what changed since the last presentation; true when anything had changed.
    virtual bool present() = 0;
    // The last presentation, then the display given back as takeOver found it; Console::shutDown
    // runs it after the cursor is shown. Safe to run twice.
    virtual void giveBack() {}
};
