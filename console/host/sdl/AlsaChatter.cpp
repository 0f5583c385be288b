#include "console/host/sdl/AlsaChatter.h"

#include <dlfcn.h>

namespace {
// The run-time name of Debian's libasound2, the one that SDL links.
constexpr const char* LibraryName = "libasound.so.2";

// The library's own types, as its ABI has them.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                              const char* format, ...);
using SetErrorHandler = int (*)(ErrorHandler handler);

void sayNothing(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

void AlsaChatter::silence() {
    void* handle = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return;
    const auto setHandler =
        reinterpret_cast<SetErrorHandler>(dlsym(handle, "snd_lib_error_set_handler"));
    if (setHandler != nullptr) setHandler(&sayNothing);
}
