#include "console/ProcessControl.h"

#include <exception>
#include <optional>
#include <utility>

#include "console/DiskFault.h"
#include "console/DosName.h"
#include "console/FatalError.h"
#include "console/FileLookup.h"
#include "console/FileSystem.h"
#include "console/ServiceCall.h"
#include "console/TextFile.h"
#include "console/TextScreen.h"

namespace {
// What the loader writes, past the point of no return, when the program cannot be started.
constexpr std::string_view LoaderFailure = "\r\nError in EXE file\r\n";
}  // namespace

ProcessControl::ProcessControl(FileSystem& fileSystem, const TextFile& files, TextScreen& screen,
                               End end)
    : fileSystem_(fileSystem), files_(files), screen_(screen), end_(std::move(end)) {}

void ProcessControl::deleteFile(std::string_view name) {
    CONSOLE_SERVICE;
    const std::optional<DosName> dosName = DosName::parse(name);
    if (!dosName) FatalError::raise(ErrorCode::BadFileName);
    const std::optional<FoundFile> found = FileLookup::find(fileSystem_, *dosName);
    if (!found) FatalError::raise(ErrorCode::FileNotFound);
    if (files_.isOpen(name)) FatalError::raise(ErrorCode::FileAlreadyOpen);
    // A refused deletion leaves the file and goes on as after a success; only a fault of the
    // medium itself is an error.
    const FileFault fault = fileSystem_.remove(found->name);
    if (DiskFault::isMediumFault(fault)) DiskFault::raise(fault);
}

void ProcessControl::runProgram(std::string_view name) {
    CONSOLE_SERVICE;
    const DosName program = DosName::parseProgram(name);
    const std::optional<FoundFile> found = FileLookup::find(fileSystem_, program);
    if (!found) FatalError::raise(ErrorCode::FileNotFound);
    // The program is started from the working folder, never looked for along a search path.
    const std::string path = "./" + found->name;
    // A file that may not be executed cannot start; that shows only after the point of no return,
    // as a bad image would. A fault of the medium is still this program's to report.
    const FileFault fault = fileSystem_.checkExecutable(found->name);
    if (DiskFault::isMediumFault(fault)) DiskFault::raise(fault);
    const bool startable = fault == FileFault::None;

    screen_.print("", true);
    const std::string kind = std::string(TerminationKindVariable) + '=' +
                             std::to_string(static_cast<int>(TerminationKind::Normal));
    const Successor successor{startable ? path : std::string(), {kind}, std::string(LoaderFailure)};
    finish(&successor);
}

void ProcessControl::endProgram() {
    screen_.print("", true);
    finish(nullptr);
}

void ProcessControl::finish(const Successor* successor) {
    end_(TerminationKind::Normal, successor);
    // An end that returns has broken its contract: the program must not go back into the game.
    std::terminate();
}
