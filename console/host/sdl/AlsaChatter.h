#pragma once
// The ALSA library's reports of a missing device ("ALSA lib ..." lines), which it writes on the
// standard error, under the game's screen, while SDL looks for a sound device. They are silenced
// at their source: the library's error handler is replaced by one that says nothing, in the very
// copy of the library that SDL uses.
class AlsaChatter {
  public:
    // Loads the library if it is there (it stays loaded, keeping the handler) and silences it;
    // without it there is nothing to silence. Before SDL's audio subsystem comes up.
    static void silence();
};
