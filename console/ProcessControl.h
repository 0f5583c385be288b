#pragma once
// The game's ways out: deleting a file, handing over to another program in this process, and the
// program end; each end goes through Console::end.
#include <string_view>

class Console;

class ProcessControl {
  public:
    // The environment variable in which a started program finds this program's termination kind,
    // as a decimal number.
    static constexpr std::string_view TerminationKindVariable = "ELEPHANT_TERMINATION_KIND";

    explicit ProcessControl(Console& console);

    // Short name (64), exists (53), open here (55); a refused deletion passes unnoticed, only a
    // fault of the medium (read-only, not ready, failing) is a disk error.
    void deleteFile(std::string_view name);
    // Parses and finds the program (52, 53); after the point of no return writes a line end and
    // ends through Console::end with kind 0, which closes the files, shuts the console down and
    // starts the program in this process. When it cannot start, "Error in EXE file" goes to the
    // standard output and the exit status is 0.
    [[noreturn]] void runProgram(std::string_view name);
    // A line end, then Console::end with kind 0: the files closed, the console shut down, exit
    // status 0.
    [[noreturn]] void endProgram();

  private:
    Console& console_;
};
