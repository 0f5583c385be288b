#include "console/FatalError.h"

#include <cstdio>
#include <cstdlib>

#include "console/ErrorMessageTable.h"
#include "console/ServiceCall.h"

namespace {
constexpr char LineEnd = '\r';

constexpr int ExitStatus = 0;

// Before a console is started there is no screen and no host: the report goes to the standard
// error through the language's own streams, and the program leaves without running anything more.
void endWithoutConsole(void* /*context*/, const FatalReport& report) {
    std::string text = report.text();
    for (char& c : text) {
        if (c == LineEnd) c = '\n';
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(nullptr);
    std::_Exit(ExitStatus);
}

// A raise comes from anywhere, the divide trap's report included, with no console at hand: the
// ending the started console installed is how it reaches the one end.
FatalError::Ending ending{&endWithoutConsole, nullptr};

void appendHex16(std::string& out, std::uint16_t value) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) out += Digits[(value >> shift) & 0xF];
}
}  // namespace

std::string FatalReport::text() const {
    std::string out(1, LineEnd);
    if (isBreak) {
        out += "*Break*";
        out += LineEnd;
        return out;
    }
    out += ErrorMessageTable::messageFor(code);
    out += " at address ";
    appendHex16(out, static_cast<std::uint16_t>(position >> 16));
    out += ':';
    appendHex16(out, static_cast<std::uint16_t>(position & 0xFFFF));
    out += LineEnd;
    out += LineEnd;
    return out;
}

void FatalError::raise(ErrorCode code) { raiseAt(code, ServiceCall::position()); }

void FatalError::raiseNotFound(std::string_view name, MissingFile::Use use) {
    end(FatalReport{ErrorCode::FileNotFound, ServiceCall::position(), false,
                    MissingFile{std::string(name), use}});
}

void FatalError::raiseAt(ErrorCode code, std::uint32_t position) {
    end(FatalReport{code, position, false});
}

void FatalError::raiseBreak() { end(FatalReport{ErrorCode::UnprintableError, 0, true}); }

FatalError::Ending FatalError::setEnding(Ending newEnding) {
    Ending previous = ending;
    ending = newEnding;
    return previous;
}

void FatalError::end(const FatalReport& report) {
    ending.run(ending.context, report);
    // An ending that returns has failed its contract; never go back into the failed service.
    std::fflush(nullptr);
    std::_Exit(ExitStatus);
}
