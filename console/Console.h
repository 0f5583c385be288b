#pragma once
// The console layer as one object: the services the game calls, built over the ports a host hands
// in, the start and end sequences that take the machine and give it back, and the one end of the
// program, whatever ends it. The services reach the console only through what it hands them: the
// termination its waits look at, and the end that ProcessControl runs. The console builds no
// backend: its host's composition root does.
#include <optional>
#include <string>
#include <vector>

#include "console/BreakMark.h"
#include "console/Clock.h"
#include "console/FatalError.h"
#include "console/FramePacer.h"
#include "console/Keyboard.h"
#include "console/MissingFile.h"
#include "console/MusicPlayer.h"
#include "console/ProcessControl.h"
#include "console/Termination.h"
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

    // The program that takes this one's place at the end of a hand-over.
    using Successor = ProcessControl::Successor;
    // What else a fatal report is shown on, before the console's screen (a window's host also
    // writes it to the standard error, since the window goes with the program).
    using ReportCopy = void (*)(const FatalReport& report);

    explicit Console(Ports ports);
    // When this console's start pointed the fatal path at it, the fatal ending it replaced is put
    // back.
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
    // return, a termination request): the open files closed, shutDown with the kind, one line each
    // on the standard error for the file found missing and for a sound that could not be heard,
    // then the successor started in this process when there is one, and the exit with status 0. A
    // failure while the end runs skips what is left of it up to shutDown.
    [[noreturn]] void end(TerminationKind kind, const Successor* successor = nullptr);
    // The file whose absence the end is to name; the first one noted counts.
    void noteMissing(const MissingFile& file);
    // True from the first step of end() on.
    bool ending() const { return ending_; }
    // The termination kind the last shutDown left, as handed to whoever runs next.
    TerminationKind terminationKind() const { return terminationKind_; }
    // Every fatal report from now on goes to the copy too, unless the end is already running.
    void copyReportsTo(ReportCopy copy) { reportCopy_ = copy; }

    Ports ports;
    BreakMark breakMark;
    // A request from the signals, which ends this console from its services' waits while it is
    // started and not already ending.
    Termination termination;
    TextScreen screen;
    Clock clock;
    FramePacer pacer;
    Keyboard keyboard;
    MusicPlayer music;
    TextFile files;
    ProcessControl process;

  private:
    static void endOnReport(void* context, const FatalReport& report);

    void sayWhatWasMissing();

    FatalError::Ending endingBefore_;
    std::optional<MissingFile> missing_;
    ReportCopy reportCopy_ = nullptr;
    bool endingInstalled_ = false;
    TerminationKind terminationKind_ = TerminationKind::Normal;
    bool started_ = false;
    bool ending_ = false;
};
