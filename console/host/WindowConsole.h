#pragma once
// The composition root of the game in its window: the SDL window as presentation and key source,
// the window's signals over the host's, SDL2 sound through the same library, the monotonic clock,
// the process services, the files and the time of day, built once for the whole run and handed to
// one console. A fatal report also goes to the standard error, since the window goes with the
// program.
class Console;
class HostProcess;

class WindowConsole {
  public:
    // Opens the window, builds the backends and the console over them and starts it; called once,
    // as the program's first step after the command line. Without a window to open, says why in
    // one line on the standard error and exits with status 1. The picture is at the monitor's 4:3
    // unless squarePixels; the title bar says which.
    static Console& start(HostProcess& process, bool squarePixels);
};
