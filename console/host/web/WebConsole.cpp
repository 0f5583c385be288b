#include "console/host/web/WebConsole.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "console/Console.h"
#include "console/ConsoleFactory.h"
#include "console/ServiceCall.h"
#include "console/host/web/WebKeySource.h"
#include "console/host/web/WebMonotonicClock.h"
#include "console/host/web/WebPresentation.h"
#include "console/host/web/WebProcess.h"
#include "console/host/web/WebSignals.h"
#include "console/host/web/WebTimeOfDay.h"
#include "console/host/web/WebToneOutput.h"
#include "console/host/web/WebWait.h"
#include "console/memory/MemoryFileSystem.h"

namespace {
// Code addresses in a WebAssembly module are offsets into its code already.
constexpr std::uintptr_t ModuleCodeStart = 0;

bool readWhole(const std::string& path, std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    char buffer[4096];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, count);
    const bool whole = std::ferror(file) == 0;
    std::fclose(file);
    return whole;
}

// The regular files of the folder, with their bytes, into the memory folder; the rest (the
// runtime's own folders) is left out. The folder in memory then holds the file rules.
void copyFolder(const std::string& folder, MemoryFileSystem& files) {
    DIR* entries = ::opendir(folder.c_str());
    if (entries == nullptr) return;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string path = folder + entry->d_name;
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        std::string bytes;
        if (readWhole(path, bytes)) files.write(entry->d_name, bytes);
    }
    ::closedir(entries);
}
}  // namespace

Console& WebConsole::start() {
    ServiceCall::setCodeStart(ModuleCodeStart);
    static WebMonotonicClock monotonic;
    static WebWait wait(monotonic);
    static WebToneOutput tone(monotonic, wait);
    static WebProcess process;
    static WebSignals signals(wait);
    static WebTimeOfDay timeOfDay;
    static MemoryFileSystem fileSystem;
    copyFolder(WorkingFolder, fileSystem);
    static WebPresentation presentation(monotonic);
    static WebKeySource keys(wait, presentation, monotonic);
    static Console console(Console::Ports{presentation, keys, tone, monotonic, process, signals,
                                          fileSystem, timeOfDay});
    presentation.attach(console.screen);
    keys.attach(console.clock);
    console.start();
    return console;
}

void ConsoleFactory::run(Program program) {
    Console& console = WebConsole::start();
    program(console);
    // A program that returns has ended as F10 would, without the line end.
    console.end(TerminationKind::Normal);
}
