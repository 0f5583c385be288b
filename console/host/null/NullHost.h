#pragma once
// The null host: a console with no terminal and no sound, for tests and headless runs, built from
// files of its own and no change to a service. Keys come from a script, the last presented frame is
// kept, the tone output is silent, time moves only when the run moves it (a frame at each poll
// that finds no key), and the files are its own. How the program leaves and which signals reach it
// are the runner's: it hands in its process and its signals.
#include "console/Console.h"
#include "console/host/null/FixedTimeOfDay.h"
#include "console/host/null/LastFramePresentation.h"
#include "console/host/null/ManualClock.h"
#include "console/host/null/ScriptedKeySource.h"
#include "console/host/null/SilentToneOutput.h"
#include "console/memory/MemoryFileSystem.h"

class ProcessHost;
class Signals;

class NullHost {
  public:
    // The console is built, not started.
    NullHost(ProcessHost& process, Signals& signals);
    NullHost(const NullHost&) = delete;
    NullHost& operator=(const NullHost&) = delete;

    ManualClock clock;
    SilentToneOutput tone;
    FixedTimeOfDay timeOfDay;
    MemoryFileSystem files;
    LastFramePresentation presentation;
    ScriptedKeySource keys;
    Console console;
};
