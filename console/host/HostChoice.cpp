/*
 * Weighs an explicit request against what the process finds around it: terminals on its standard
 * streams and a display named in its environment.
 */
#include "console/host/HostChoice.h"

#include <unistd.h>

#include <cstdlib>

namespace {
bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}
}  // namespace

HostChoice::Host HostChoice::pick(std::optional<Host> requested, const Facts& facts) {
    if (requested) return *requested;
    // Both streams must be terminals: with output sent to a file and DISPLAY set, the window is
    // picked.
    if (facts.inputIsTerminal && facts.outputIsTerminal) return Host::Terminal;
    return facts.displayPresent ? Host::Window : Host::Terminal;
}

HostChoice::Facts HostChoice::facts() {
    Facts facts;
    facts.inputIsTerminal = ::isatty(STDIN_FILENO) == 1;
    facts.outputIsTerminal = ::isatty(STDOUT_FILENO) == 1;
    facts.displayPresent = isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
    return facts;
}
