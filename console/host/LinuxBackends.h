#pragma once
// The backends that both Linux roots, the terminal's and the window's, build alike: the monotonic
// clock, the time of day, the file system and the host's signals, these handed the front's own ways
// to wake the program's wait and to give the display back. The root of the front chosen builds
// one, once per run, before its own backends.
#include "console/host/HostMonotonicClock.h"
#include "console/host/HostSignals.h"
#include "console/host/HostTimeOfDay.h"
#include "console/host/PosixFileSystem.h"

struct LinuxBackends {
    explicit LinuxBackends(HostSignals::TerminalHooks front) : signals(front) {}

    HostMonotonicClock monotonic;
    HostTimeOfDay timeOfDay;
    PosixFileSystem fileSystem;
    HostSignals signals;
};
