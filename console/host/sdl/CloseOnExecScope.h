#pragma once
// Makes close-on-exec every descriptor opened while it lives, so that a program started in this
// one's place inherits nothing that a library opened meanwhile without the flag (SDL opens the disk
// driver's file so). It notes the open descriptors when it begins and compares them when it ends;
// a number reused meanwhile for another file counts as opened. The files are told apart by what
// /proc shows them as, without touching the descriptors: other threads may close theirs meanwhile.
#include <string>
#include <vector>

class CloseOnExecScope {
  public:
    CloseOnExecScope();
    ~CloseOnExecScope();
    CloseOnExecScope(const CloseOnExecScope&) = delete;
    CloseOnExecScope& operator=(const CloseOnExecScope&) = delete;

    struct Descriptor {
        int fd = -1;
        std::string file;  // the path, or the kind and number of a pipe or socket
        friend bool operator==(const Descriptor&, const Descriptor&) = default;
    };
    // The process's open descriptors, each with the file it refers to, in order of number.
    static std::vector<Descriptor> openDescriptors();

  private:
    std::vector<Descriptor> before_;
};
