#pragma once
// The console layer as one object: the services the game calls, built over the host backends, and
// the start and end sequences that prepare the machine and give it back.
#include "console/BreakMark.h"
#include "console/Clock.h"
#include "console/terminal/Display.h"
#include "console/Keyboard.h"
#include "console/MusicPlayer.h"
#include "console/ProcessControl.h"
#include "console/terminal/TerminalKeySource.h"
#include "console/TerminationKind.h"
#include "console/TextFile.h"
#include "console/TextScreen.h"

class FileSystem;
class MonotonicClock;
class ProcessHost;
class Terminal;
class TimeOfDay;
class ToneOutput;

class Console {
public:
    struct Backends {
        Terminal& terminal;
        ToneOutput& tone;
        const MonotonicClock& monotonic;
        ProcessHost& process;
        FileSystem& fileSystem;
        const TimeOfDay& timeOfDay;
    };

    explicit Console(Backends backends);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Terminal into program mode, the screen blank and its cursor hidden, the note queue empty, the
    // fatal path pointed at this console. Has no failure path.
    void start();
    // Gives the machine back as start() found it: legend off, termination kind left behind, sound
    // stopped, cursor shown, terminal modes restored. Safe to run twice.
    void shutDown(TerminationKind kind);
    // The termination kind the last shutDown left, as handed to whoever runs next.
    TerminationKind terminationKind() const { return terminationKind_; }
    // What the host adds to the end sequence (its signal handlers put back); run last.
    void (*onShutDown)() = nullptr;

    Backends host;
    BreakMark breakMark;
    TextScreen screen;
    Display display;
    Clock clock;
    TerminalKeySource keySource;
    Keyboard keyboard;
    MusicPlayer music;
    TextFile files;
    ProcessControl process;

private:
    TerminationKind terminationKind_ = TerminationKind::Normal;
    bool started_ = false;
};
