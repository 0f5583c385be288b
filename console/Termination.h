#pragma once
// A request from outside to end the program: the host's signals note it, and every wait the console
// makes looks for it before and after it waits, as the key poll and the music player look for the
// break mark. A pending request ends the program through Console::end on the program's thread.

class Termination {
  public:
    // Ends the program (kind 0, exit status 0) when the started console's signals hold a request;
    // returns at once otherwise, while the console is already ending, and when none is started.
    static void check();
};
