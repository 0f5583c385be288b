#pragma once
// The process services of the page: the end tells the page (which keeps the last frame and offers
// to start again) and suspends the program for good; no program can take the page's place, so a
// hand-over always fails; the program has no arguments; its standard output is the page's log.
#include <string>
#include <vector>

#include "console/ProcessHost.h"

class WebProcess final : public ProcessHost {
  public:
    [[noreturn]] void exit(int status) override;
    // Returns at once: the page has no sibling program to start.
    void replaceWith(const std::string& path, const std::vector<std::string>& environment) override;
    const std::vector<std::string>& arguments() const override { return arguments_; }
    // To the page's console log, which is the program's standard output.
    void writeStandardOutput(std::string_view bytes) override;

  private:
    std::vector<std::string> arguments_;
};
