#pragma once
// The composition root of the Linux host in the terminal: the terminal on the controlling tty as
// presentation and key source, SDL2 sound, the monotonic clock, the process services and the
// signals, built once for the whole run and handed to one console. It defines
// ConsoleFactory::run, through which the game reaches it and which picks this root or the
// window's (WindowConsole) after the command line.

class Console;
class HostProcess;
struct TerminalDevice;

class HostConsole {
  public:
    // Builds the host backends and the console over them and starts it; called once, as the
    // program's first step after the command line.
    static Console& start(HostProcess& process, const TerminalDevice& device);
};
