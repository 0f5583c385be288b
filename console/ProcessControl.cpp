#include "console/ProcessControl.h"

#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "console/Console.h"
#include "console/DiskFault.h"
#include "console/DosName.h"
#include "console/FatalError.h"
#include "console/ServiceCall.h"

namespace {
// What the loader writes, past the point of no return, when the program cannot be started.
constexpr std::string_view LoaderFailure = "\r\nError in EXE file\r\n";
}  // namespace

ProcessControl::ProcessControl(Console& console) : console_(console) {}

void ProcessControl::deleteFile(std::string_view name) {
    CONSOLE_SERVICE;
    const std::optional<DosName> dosName = DosName::parse(name);
    if (!dosName) FatalError::raise(ErrorCode::BadFileName);
    const std::optional<std::string> hostName = dosName->find();
    if (!hostName) FatalError::raise(ErrorCode::FileNotFound);
    if (console_.files.isOpen(name)) FatalError::raise(ErrorCode::FileAlreadyOpen);
    // A refused deletion leaves the file and goes on as after a success; only a fault of the
    // medium itself is an error.
    if (::unlink(hostName->c_str()) != 0) {
        const int error = errno;
        if (DiskFault::isMediumFault(error)) DiskFault::raise(error);
    }
}

void ProcessControl::runProgram(std::string_view name) {
    CONSOLE_SERVICE;
    const DosName program = DosName::parseProgram(name);
    const std::optional<std::string> hostName = program.find();
    if (!hostName) FatalError::raise(ErrorCode::FileNotFound);
    const std::string path = "./" + *hostName;
    // A file that may not be executed cannot start; that shows only after the point of no return,
    // as a bad image would. A fault of the medium is still this program's to report.
    const bool startable = ::access(path.c_str(), X_OK) == 0;
    if (!startable) {
        const int error = errno;
        if (DiskFault::isMediumFault(error)) DiskFault::raise(error);
    }

    console_.screen.print("", true);
    const std::string kind = std::string(TerminationKindVariable) + '=' +
                             std::to_string(static_cast<int>(TerminationKind::Normal));
    const Console::Successor successor{
        startable ? path : std::string(), {kind}, std::string(LoaderFailure)};
    console_.end(TerminationKind::Normal, &successor);
}

void ProcessControl::endProgram() {
    console_.screen.print("", true);
    console_.end(TerminationKind::Normal);
}
