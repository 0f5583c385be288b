#pragma once
// The console layer as one object: the services the game calls, built over the ports a host hands
// in, the start and end sequences that take the machine and give it back, and the one end of the
// program, whatever ends it. The console builds no backend: its host's composition root does.
#include <string>
#include <vector>

#include "console/BreakMark.h"
#include "console/Clock.h"
#include "console/FatalError.h"
#include "console/FramePacer.h"
#include "console/Keyboard.h"
#include "console/MusicPlayer.h"
#include "console/ProcessControl.h"
#include "console/TerminationKind.h"
#include "console/TextFile.h"
#include "console/TextScreen.h"

class FileSystem;
class KeySource;
class MonotonicClock;
class Presentation;
class ProcessHost;
class Signals;
class TimeOfDay;
class ToneOutput;

class Console {
  public:
    // The backends, as the host built them.
    struct Ports {
        Presentation& presentation;
        KeySource& keys;
        ToneOutput& tone;
        const MonotonicClock& monotonic;
        ProcessHost& process;
        Signals& signals;
        FileSystem& fileSystem;
        const TimeOfDay& timeOfDay;
    };

    // The program that takes this one's place at the end of a hand-over, and what the loader says
    // when it cannot start.
    struct Successor {
        std::string path;  // empty when it is known already that it cannot start
        std::vector<std::string> environment;  // NAME=value entries put into the inherited ones
        std::string failure;                   // to the standard output when the start fails
    };

    explicit Console(Ports ports);
    // When this is the started console, the one started before it and the fatal ending it replaced
    // are put back.
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Signal hooks in, the display taken over, the screen blank and its cursor hidden, the note
    // queue empty, the fatal path pointed at this console. Has no failure path.
    void start();
    // Gives the machine back as start() found it: legend off, termination kind left behind, sound
    // stopped, cursor shown, display given back, signal dispositions put back. Safe to run twice.
    void shutDown(TerminationKind kind);
    // The one end of the program (the fatal and break reports, F10, the hand-over's point of no
    // return, a termination request): the open files closed, shutDown with the kind, then the
    // successor started in this process when there is one, and the exit with status 0. A failure
    // while the end runs skips what is left of it up to shutDown.
    [[noreturn]] void end(TerminationKind kind, const Successor* successor = nullptr);
    // True from the first step of end() on.
    bool ending() const { return ending_; }
    // The termination kind the last shutDown left, as handed to whoever runs next.
    TerminationKind terminationKind() const { return terminationKind_; }

    // The started console, which the fatal path and a termination request end; nullptr before any.
    static Console* started();

    Ports ports;
    BreakMark breakMark;
    TextScreen screen;
    Clock clock;
    FramePacer pacer;
    Keyboard keyboard;
    MusicPlayer music;
    TextFile files;
    ProcessControl process;

  private:
    Console* startedBefore_ = nullptr;
    FatalError::Ending endingBefore_ = nullptr;
    TerminationKind terminationKind_ = TerminationKind::Normal;
    bool started_ = false;
    bool ending_ = false;
};
