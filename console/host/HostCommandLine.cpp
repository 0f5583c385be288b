/*
 * Turns the parsed command line into a host and a picture setting; help or version ends the
 * program before the leftover arguments are stored back.
 */
#include "console/host/HostCommandLine.h"

#include <cstdio>
#include <string_view>

#include "console/host/HostProcess.h"

namespace {
constexpr int Done = 0;
constexpr int UsageError = 1;

bool writeOut(std::string_view text, std::FILE* stream) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    // The flush stands first so that it runs even after a short write; buffered bytes may fail
    // only here.
    return std::fflush(stream) == 0 && written;
}
}  // namespace

HostCommandLine::Reading HostCommandLine::read(const std::vector<std::string>& arguments) {
    Reading reading{CommandLine::parse(arguments, Fronts, Flags), {}};
    // The index found among Fronts is used in Hosts, so both must keep one order: 1 is --window
    // and Host::Window.
    if (reading.line.front) reading.choice.host = Hosts[*reading.line.front];
    reading.choice.squarePixels = reading.line.flags[0];
    return reading;
}

HostCommandLine::Choice HostCommandLine::answer(HostProcess& process) {
    const Reading reading = read(process.arguments());
    const CommandLine& line = reading.line;
    if (line.help || line.version) {
        const std::string text = line.help ? usage() : CommandLine::versionText();
        process.exit(writeOut(text, stdout) ? Done : UsageError);
    }
    process.keepArguments(line.siblingArguments);
    return reading.choice;
}
