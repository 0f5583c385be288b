#pragma once
// The start of the program's answer to its command line, before anything touches the terminal:
// help and version are printed on the standard output and end the program; every other argument
// is left in the process services for the sibling program.
#include "console/CommandLine.h"

class HostProcess;

class HostCommandLine {
  public:
    // --help and -h print the usage, --version the version, each then exits with status 0 (1
    // when the standard output cannot take the text). Otherwise the process keeps only the
    // arguments that are not the game's own, and the host asked for is returned.
    static CommandLine::Host answer(HostProcess& process);
};
