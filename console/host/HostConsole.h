#pragma once
// The console over the real host: the terminal on the controlling tty, SDL2 sound, the monotonic
// clock, the process services and the signal hooks, built once for the whole run.

class Console;

class HostConsole {
public:
    // Builds the host backends and the console, hooks the signals and starts the console; called
    // once, as the program's first step.
    static Console& start();
};
