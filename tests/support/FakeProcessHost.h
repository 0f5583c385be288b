#pragma once
// A process host for tests: the exit throws ProcessExited and a start of another program throws
// ProcessReplaced instead of leaving the test; each call and the standard streams are recorded.
// Starts can be made to fail.
#include <string>
#include <string_view>
#include <vector>

#include "console/ProcessHost.h"

// Thrown in place of the program's end.
struct ProcessExited {
    int status = 0;
};

// Thrown in place of the other program's start.
struct ProcessReplaced {
    std::string path;
};

class FakeProcessHost final : public ProcessHost {
  public:
    struct Replacement {
        std::string path;
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
    };

    [[noreturn]] void exit(int status) override;
    // Records the call; then throws ProcessReplaced, or returns when starts are set to fail.
    void replaceWith(const std::string& path, const std::vector<std::string>& environment) override;
    const std::vector<std::string>& arguments() const override { return arguments_; }
    // Keeps the bytes instead.
    void writeStandardOutput(std::string_view bytes) override { standardOutput_ += bytes; }
    void writeStandardError(std::string_view bytes) override { standardError_ += bytes; }

    void setArguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }
    void setStartsFail(bool fail) { startsFail_ = fail; }
    const std::vector<int>& exits() const { return exits_; }
    const std::vector<Replacement>& replacements() const { return replacements_; }
    const std::string& standardOutput() const { return standardOutput_; }
    const std::string& standardError() const { return standardError_; }

  private:
    std::vector<std::string> arguments_;
    bool startsFail_ = false;
    std::vector<int> exits_;
    std::vector<Replacement> replacements_;
    std::string standardOutput_;
    std::string standardError_;
};
