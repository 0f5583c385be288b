/*
 * Parses the arguments, then either prints and exits, or trims the process's list for the sibling
 * program and returns the host.
 */
#include "console/host/HostCommandLine.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "console/CommandLine.h"
#include "console/host/HostProcess.h"

namespace {
constexpr int Done = 0;
constexpr int UsageError = 1;

bool writeOut(std::string_view text, std::FILE* stream) {
    // The flush runs even after a short write and its result counts too, since buffered text may
    // fail only there.
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    return std::fflush(stream) == 0 && written;
}
}  // namespace

CommandLine::Host HostCommandLine::answer(HostProcess& process) {
    const CommandLine line = CommandLine::parse(process.arguments());
    if (line.help || line.version) {
        const std::string text = line.help ? CommandLine::usage() : CommandLine::versionText();
        process.exit(writeOut(text, stdout) ? Done : UsageError);
    }
    process.keepArguments(line.siblingArguments);
    return line.host;
}
