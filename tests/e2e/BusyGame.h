#pragma once
// A game started in a pseudo-terminal and brought into one of the long pieces of work that keep it
// from its key poll: a read of a huge text file, a wait for room in the note queue, a write that
// the terminal does not take. Shared by the tests and the benchmark of how soon a request to end
// the program is honoured there.
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>

#include "tests/e2e/GameFixture.h"
#include "tests/e2e/PtySession.h"

enum class Work {
    HugeRead,       // a text file of 64 GiB of NUL bytes (sparse), one endless line
    NoteQueue,      // a title whose lines hold bell codes, each a tone that printing waits for
    BlockedWrite,   // frames written while the terminal reads nothing, until its queue is full
    StoppedOutput,  // a frame written after the terminal's output was stopped (Ctrl-S, Scroll Lock)
};

const char* workName(Work work);

class BusyGame {
  public:
    // The scratch folder set up for the work; the game is not started yet.
    explicit BusyGame(Work work);
    BusyGame(const BusyGame&) = delete;
    BusyGame& operator=(const BusyGame&) = delete;

    // Starts the game with these options (program and folder are set here) and waits until it is
    // in the work; empty on success, else what went wrong and how the screen looks.
    std::string start(PtyOptions options = {});
    PtySession& session() { return *session_; }

    // The size of the huge file.
    static constexpr std::uintmax_t HugeFileBytes = std::uintmax_t{64} << 30;

  private:
    std::string startHugeRead();
    std::string startNoteQueue();
    std::string startBlockedWrite();
    std::string startStoppedOutput();
    // Waits for the title screen, reading the output.
    std::string waitForTitle();

    Work work_;
    ScratchDir dir_;
    TextLinesFixture texts_;
    std::unique_ptr<PtySession> session_;
};

// How far the program has read in the file of this name in its working folder (the position of
// its descriptor); 0 when it has no such file open.
std::uintmax_t readPosition(pid_t pid, const std::string& fileName);
// How many bytes the program has written through write calls so far.
std::uintmax_t bytesWritten(pid_t pid);
