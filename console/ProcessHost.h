#pragma once
// The host's process services the console's ends rely on: leaving with a status, and replacing this
// program by another in the same process. Tests use a twin that throws instead.
#include <string>
#include <vector>

class ProcessHost {
public:
    virtual ~ProcessHost() = default;
    [[noreturn]] virtual void exit(int status) = 0;
    // Starts the program at path in place of this one, with these arguments after its name and this
    // program's environment plus the given entries. Returns only when the start failed.
    virtual void replaceWith(const std::string& path, const std::vector<std::string>& environment) = 0;
    // This program's own command-line arguments after its name.
    virtual const std::vector<std::string>& arguments() const = 0;
};
