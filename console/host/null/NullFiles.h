#pragma once
// The null host's files: the few a run needs (the texts, the sibling program and its log), put in
// by whoever runs it and looked at afterwards. The text file service reads the working directory,
// so for now they lie in a private scratch folder that is the working directory while this object
// lives; behind the same operations the files port's in-memory file system takes its place.
#include <string>
#include <string_view>

class NullFiles {
  public:
    NullFiles();
    // The previous working directory back, the folder removed with everything in it.
    ~NullFiles();
    NullFiles(const NullFiles&) = delete;
    NullFiles& operator=(const NullFiles&) = delete;

    // Creates or replaces a file with exactly these bytes; an executable one is a program that a
    // hand-over may start.
    void put(const std::string& name, std::string_view bytes, bool executable = false);
    bool exists(const std::string& name) const;

  private:
    std::string folder_;
    std::string previous_;
};
