#pragma once
// A monotonic clock that moves only when the test moves it: the null host's own.
#include "console/host/null/ManualClock.h"

using FakeMonotonicClock = ManualClock;
