#include "console/ProcessControl.h"

#include <optional>
#include <string>

#include "console/Console.h"
#include "console/DiskFault.h"
#include "console/DosName.h"
#include "console/FatalError.h"
#include "console/FileLookup.h"
#include "console/FileSystem.h"
#include "console/ProcessHost.h"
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
    FileSystem& fileSystem = console_.ports.fileSystem;
    const std::optional<FoundFile> found = FileLookup::find(fileSystem, *dosName);
    if (!found) FatalError::raiseNotFound(name, MissingFile::Use::Delete);
    if (console_.files.isOpen(name)) FatalError::raise(ErrorCode::FileAlreadyOpen);
    // A refused deletion leaves the file and goes on as after a success; only a fault of the
    // medium itself is an error.
    const FileFault fault = fileSystem.remove(found->name);
    if (DiskFault::isMediumFault(fault)) DiskFault::raise(fault);
}

void ProcessControl::runProgram(std::string_view name) {
    CONSOLE_SERVICE;
    const DosName program = DosName::parseProgram(name);
    FileSystem& fileSystem = console_.ports.fileSystem;
    const std::optional<FoundFile> found = FileLookup::find(fileSystem, program);
    if (!found) FatalError::raiseNotFound(name, MissingFile::Use::Start);
    // The program is started from the working folder, never looked for along a search path.
    const std::string path = "./" + found->name;
    // A file that may not be executed cannot start; that shows only after the point of no return,
    // as a bad image would. A fault of the medium is still this program's to report.
    const FileFault fault = fileSystem.checkExecutable(found->name);
    if (DiskFault::isMediumFault(fault)) DiskFault::raise(fault);
    const bool startable = fault == FileFault::None;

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
