#pragma once
// The one fatal path. Every failure of a console service ends here: the one-line report goes on the
// screen, the files are closed, the machine is given back and the program ends with exit status 0.
// What carries out the end is the installed ending (the started console's, or a test's that
// throws): a raise comes from anywhere, with no console at hand, so the ending is the one piece
// of state this path keeps for the whole program.
#include <cstdint>
#include <string>

#include "console/ErrorCode.h"

// What is reported: an error at a position, or the break.
struct FatalReport {
    ErrorCode code = ErrorCode::UnprintableError;
    std::uint32_t position = 0;
    bool isBreak = false;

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
    // Reports the error at a given position (a processor trap reports the trap's own address).
    [[noreturn]] static void raiseAt(ErrorCode code, std::uint32_t position);
    // The break report; no position.
    [[noreturn]] static void raiseBreak();

    // Installs what happens after a report; returns the ending it replaces.
    static Ending setEnding(Ending ending);

  private:
    [[noreturn]] static void end(const FatalReport& report);
};
