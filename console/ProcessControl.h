#pragma once
// The game's ways out: deleting a file, handing over to another program in this process, and the
// program end. It is handed the files it deletes among, the open files it must not delete, the
// screen its line end goes to, and the console's one end, which it runs for either way out.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/TerminationKind.h"

class FileSystem;
class TextFile;
class TextScreen;

class ProcessControl {
  public:
    // The environment variable in which a started program finds this program's termination kind,
    // as a decimal number.
    static constexpr std::string_view TerminationKindVariable = "ELEPHANT_TERMINATION_KIND";

    // The program that takes this one's place at the end of a hand-over, and what the loader says
    // when it cannot start.
    struct Successor {
        std::string path;  // empty when it is known already that it cannot start
        std::vector<std::string> environment;  // NAME=value entries put into the inherited ones
        std::string failure;                   // to the standard output when the start fails
    };
    // The one end of the program with its kind, and the successor to start when there is one:
    // the files closed, the machine given back, the exit. It does not return.
    using End = std::function<void(TerminationKind kind, const Successor* successor)>;

    ProcessControl(FileSystem& fileSystem, const TextFile& files, TextScreen& screen, End end);

    // Short name (64), exists (53), open here (55); a refused deletion passes unnoticed, only a
    // fault of the medium (read-only, not ready, failing) is a disk error.
    void deleteFile(std::string_view name);
    // Parses and finds the program (52, 53); after the point of no return writes a line end and
    // runs the end with kind 0 and the program as successor, which closes the files, shuts the
    // console down and starts the program in this process. When it cannot start, "Error in EXE
    // file" goes to the standard output and the exit status is 0.
    [[noreturn]] void runProgram(std::string_view name);
    // A line end, then the end with kind 0: the files closed, the console shut down, exit
    // status 0.
    [[noreturn]] void endProgram();

  private:
    [[noreturn]] void finish(const Successor* successor);

    FileSystem& fileSystem_;
    const TextFile& files_;
    TextScreen& screen_;
    End end_;
};
