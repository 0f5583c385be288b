#pragma once
// The one fatal path. Every failure of a console service ends here: the one-line report goes on the
// screen, the files are closed, the machine is given back and the program ends with exit status 0.
// What carries out the end is the installed ending (the started console's, or a test's that
// throws): a raise comes from anywhere, with no console at hand, so the ending is the one piece
// of state this path keeps for the whole program.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/ErrorCode.h"
#include "console/MissingFile.h"

// What is reported: an error at a position, or the break.
struct FatalReport {
    FatalReport() = default;
    FatalReport(ErrorCode reported, std::uint32_t at, bool theBreak,
                std::optional<MissingFile> absent = std::nullopt)
        : code(reported), position(at), isBreak(theBreak), missing(std::move(absent)) {}

    ErrorCode code = ErrorCode::UnprintableError;
    std::uint32_t position = 0;
    bool isBreak = false;
    // The file whose absence is reported, when a look-up found none: the end names it to the
    // player besides the report.
    std::optional<MissingFile> missing;

    // The bytes for the screen: CR, the message, " at address ", hhhh:llll in upper-case hex, CR,
    // and one more CR; for the break: CR, "*Break*", CR.
    std::string text() const;
};

class FatalError {
  public:
    // Carries out the end after a report, given the context it was installed with; must not
    // return (it may throw in tests).
    struct Ending {
        void (*run)(void* context, const FatalReport& report) = nullptr;
        void* context = nullptr;
    };

    // Reports the error at the return point of the game's call into the failing service and ends.
    [[noreturn]] static void raise(ErrorCode code);
    // Reports "File not found" as raise does, with the file that was looked for.
    [[noreturn]] static void raiseNotFound(std::string_view name, MissingFile::Use use);
    // Reports the error at a given position (a processor trap reports the trap's own address).
    [[noreturn]] static void raiseAt(ErrorCode code, std::uint32_t position);
    // The break report; no position.
    [[noreturn]] static void raiseBreak();

    // Installs what happens after a report; returns the ending it replaces.
    static Ending setEnding(Ending ending);

  private:
    [[noreturn]] static void end(const FatalReport& report);
};
