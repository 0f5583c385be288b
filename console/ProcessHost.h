#pragma once
// The host's process services the console's end relies on: leaving with a status, replacing this
// program by another in the same process, the program's own arguments, the standard output a
// failed replacement reports on and the standard error that tells what was missing. Tests use a
// twin that throws instead of leaving.
#include <string>
#include <string_view>
#include <vector>

class ProcessHost {
  public:
    virtual ~ProcessHost() = default;
    [[noreturn]] virtual void exit(int status) = 0;
    // Starts the program at path in place of this one, with these arguments after its name and this
    // program's environment plus the given entries. Returns only when the start failed.
    virtual void replaceWith(const std::string& path,
                             const std::vector<std::string>& environment) = 0;
    // This program's own command-line arguments after its name.
    virtual const std::vector<std::string>& arguments() const = 0;
    // Writes all the bytes to the standard output, as they stand; a closed output loses them.
    virtual void writeStandardOutput(std::string_view bytes) = 0;
    // Writes all the bytes to the standard error, as they stand; called once the display is given
    // back. A host without a standard error, or a closed one, loses them.
    virtual void writeStandardError(std::string_view bytes) { static_cast<void>(bytes); }
};
