#pragma once
// The window's end when the X server goes away under it (a logout, a dropped ssh -X). Xlib's own
// answer is to end the process with status 1, whose exit handlers then wait on the dead connection
// for good. This installs Xlib's I/O error handler, found in the X11 library that SDL loaded, which
// marks the display lost, so that nothing of the window calls into the connection again, and ends
// the program on its own thread through the ending handed in, as a hang-up does.
class LostDisplay {
  public:
    // Ends the program as a hang-up does; should it return (the end was already under way), the
    // process ends at once with status 0, what was left of the end needing the display.
    using Ending = void (*)();

    // Installs the handler; the calling thread is the program's, the one that calls the window.
    // False when no X11 library is in the process. Without an ending a lost display ends the
    // process at once with status 0.
    static bool watch(Ending ending);
    // True once a connection to the display has broken.
    static bool lost() noexcept;
};
