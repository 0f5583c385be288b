#pragma once
// A fresh temporary directory that is the working directory while the object lives; afterwards the
// previous working directory is back and the directory is removed with everything in it.
#include <string>
#include <string_view>

class ScratchDirectory {
  public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // Creates or replaces a file of the directory with exactly these bytes.
    void write(const std::string& name, std::string_view bytes, bool executable = false) const;
    bool exists(const std::string& name) const;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    std::string previous_;
};
