#include "console/host/sdl/SdlLibrary.h"

#include <dlfcn.h>

namespace {
// The run-time name of Debian's libsdl2-2.0-0.
constexpr const char* LibraryName = "libSDL2-2.0.so.0";

template <typename Function>
bool find(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

const SdlLibrary* open() {
    void* handle = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return nullptr;
    static SdlLibrary library{};
    const bool complete =
        find(handle, "SDL_InitSubSystem", library.initSubSystem) &&
        find(handle, "SDL_QuitSubSystem", library.quitSubSystem) &&
        find(handle, "SDL_Quit", library.quit) && find(handle, "SDL_WasInit", library.wasInit) &&
        find(handle, "SDL_SetHint", library.setHint) &&
        find(handle, "SDL_SetHintWithPriority", library.setHintWithPriority) &&
        find(handle, "SDL_LogSetOutputFunction", library.logSetOutputFunction) &&
        find(handle, "SDL_GetCurrentAudioDriver", library.getCurrentAudioDriver) &&
        find(handle, "SDL_OpenAudioDevice", library.openAudioDevice) &&
        find(handle, "SDL_PauseAudioDevice", library.pauseAudioDevice) &&
        find(handle, "SDL_CloseAudioDevice", library.closeAudioDevice);
    // The library stays loaded for the rest of the run: its threads may outlive any one output.
    return complete ? &library : nullptr;
}
}  // namespace

const SdlLibrary* SdlLibrary::load() {
    static const SdlLibrary* const library = open();
    return library;
}
