#pragma once
// The standard error kept aside while the game owns the screen: one on a terminal would write over
// the grid, so it goes to a memory file then, and what that holds is shown after the restore. A
// closed standard error stays closed: there is nothing to keep. Its calls after open() are
// async-signal-safe.

class KeptStandardError {
  public:
    KeptStandardError() = default;
    ~KeptStandardError();
    KeptStandardError(const KeptStandardError&) = delete;
    KeptStandardError& operator=(const KeptStandardError&) = delete;

    // Keeps the standard error aside from now on where it is a terminal and the game's output is.
    void open(bool terminalOutput);
    // The standard error into the memory file, while the game owns the screen.
    void divert() noexcept;
    // The standard error where it was.
    void giveBack() noexcept;
    // What was written to the standard error while it was diverted: copied out and forgotten.
    void show() noexcept;
    // Closes the memory file and the copy of the standard error; nothing is kept any more.
    void close() noexcept;

  private:
    int kept_ = -1;
    int saved_ = -1;
    bool keeping_ = false;
};
