#pragma once
// The frame pacer over a key script, with no display and a clock that moves only when the test
// moves it: the key poll as the console builds it, for tests of the poll and of the game's screens.
#include "console/Clock.h"
#include "console/FramePacer.h"
#include "console/host/null/ScriptedKeySource.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/FakeTimeOfDay.h"
#include "tests/support/NoPresentation.h"

class TextScreen;

class ScriptedPacer {
  public:
    explicit ScriptedPacer(const TextScreen& screen)
        : pacer(keys, presentation, screen, clock, monotonic) {}
    ScriptedPacer(const ScriptedPacer&) = delete;
    ScriptedPacer& operator=(const ScriptedPacer&) = delete;

    ScriptedKeySource keys;
    NoPresentation presentation;
    FakeMonotonicClock monotonic;
    FakeTimeOfDay timeOfDay;
    Clock clock{monotonic, timeOfDay};
    FramePacer pacer;
};
