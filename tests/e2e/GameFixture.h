#pragma once
// What the end-to-end tests and the benchmark share about a game run: a scratch working directory
// with the game's text file in it, the fixture texts and the title screen they give
// (TextLinesFixture.h), and the options that start the game there in a pseudo-terminal.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/e2e/HerdModel.h"
#include "tests/e2e/PtySession.h"
#include "tests/e2e/TextLinesFixture.h"

// A fresh directory under the system's temporary directory, removed with its contents at the end.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& name, std::string_view bytes, bool executable = false) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

  private:
    std::filesystem::path path_;
};

// The game started in the directory, with the given arguments, under TERM=xterm, in a UTF-8
// locale unless the environment given names a locale or ELEPHANT_UTF8 itself.
PtyOptions gameOptions(const ScratchDir& dir, std::vector<std::string> arguments = {},
                       std::vector<std::pair<std::string, std::string>> environment = {});
// The environment of a C locale, whose character set is ASCII, with nothing forcing UTF-8.
std::vector<std::pair<std::string, std::string>> cLocale();

// The sequence the terminal sends for one of the model's steps.
std::string_view arrowFor(Step step);
