#include "console/ProcessControl.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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
constexpr int ExitStatus = 0;

void writeStandardOutput(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// The host's exit; should one return against its contract, the program still ends here.
[[noreturn]] void leave(ProcessHost& process) {
    process.exit(ExitStatus);
    std::_Exit(ExitStatus);
}
}  // namespace

ProcessControl::ProcessControl(Console& console) : console_(console) {}

void ProcessControl::deleteFile(std::string_view name) {
    CONSOLE_SERVICE;
    const std::optional<DosName> dosName = DosName::parse(name);
    if (!dosName) FatalError::raise(ErrorCode::BadFileName);
    FileSystem& fileSystem = console_.host.fileSystem;
    const std::optional<FoundFile> found = FileLookup::find(fileSystem, *dosName);
    if (!found) FatalError::raise(ErrorCode::FileNotFound);
    if (console_.files.isOpen(name)) FatalError::raise(ErrorCode::FileAlreadyOpen);
    // A refused deletion leaves the file and goes on as after a success; only a fault of the
    // medium itself is an error.
    const FileFault fault = fileSystem.remove(found->name);
    if (DiskFault::isMediumFault(fault)) DiskFault::raise(fault);
}

void ProcessControl::runProgram(std::string_view name) {
    CONSOLE_SERVICE;
    const DosName program = DosName::parseProgram(name);
    FileSystem& fileSystem = console_.host.fileSystem;
    const std::optional<FoundFile> found = FileLookup::find(fileSystem, program);
    if (!found) FatalError::raise(ErrorCode::FileNotFound);
    // The program is started from the working folder, never looked for along a search path.
    const std::string path = "./" + found->name;
    // A file that may not be executed cannot start; that shows only after the point of no return,
    // as a bad image would. A fault of the medium is still this program's to report.
    const FileFault fault = fileSystem.checkExecutable(found->name);
    if (DiskFault::isMediumFault(fault)) DiskFault::raise(fault);
    const bool startable = fault == FileFault::None;

    console_.files.closeAll();
    console_.screen.print("", true);
    console_.shutDown(TerminationKind::Normal);
    if (startable) {
        const std::string kind = std::string(TerminationKindVariable) + '=' +
                                 std::to_string(static_cast<int>(console_.terminationKind()));
        console_.host.process.replaceWith(path, {kind});
    }
    writeStandardOutput(LoaderFailure);
    leave(console_.host.process);
}

void ProcessControl::endProgram() {
    console_.screen.print("", true);
    console_.files.closeAll();
    console_.shutDown(TerminationKind::Normal);
    leave(console_.host.process);
}
