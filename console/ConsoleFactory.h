#pragma once
// Where the game gets its console. Declared here and defined by the host library the program is
// linked with: that host's composition root, the only place that picks backends, builds them, hands
// them to a console and starts it.

class Console;

class ConsoleFactory {
  public:
    // What the program does on its started console.
    using Program = void (*)(Console& console);

    // Builds and starts the host's console and runs the program on it, under the host's traps; an
    // end of the program, whatever causes it, goes through Console::end, so this never returns.
    [[noreturn]] static void run(Program program);
};
