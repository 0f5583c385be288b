#pragma once
// The process services of the real host: the exit with a status, the replacement of this program by
// another in the same process (execve), and this program's own command-line arguments, read once
// from the system at construction since the program's entry passes none on.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/ProcessHost.h"

class HostProcess final : public ProcessHost {
  public:
    HostProcess();

    // Flushes the standard streams and leaves the program through the normal exit.
    [[noreturn]] void exit(int status) override;
    // Runs path with this program's arguments after it (argv[0] is path) and the environment with
    // the given NAME=value entries put in place of any of the same name; returns only if that
    // failed.
    void replaceWith(const std::string& path, const std::vector<std::string>& environment) override;
    const std::vector<std::string>& arguments() const override { return arguments_; }
    // Writes to the standard output's descriptor at once, past any stream buffer.
    void writeStandardOutput(std::string_view bytes) override;
    // Writes to the standard error's descriptor at once, past any stream buffer.
    void writeStandardError(std::string_view bytes) override;
    // From now on the arguments are these: the command line less the game's own options.
    void keepArguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }

  private:
    std::vector<std::string> arguments_;
};
