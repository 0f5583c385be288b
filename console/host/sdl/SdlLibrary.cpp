#include "console/host/sdl/SdlLibrary.h"

#include <dlfcn.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

// The D-Bus library, which SDL loads to ask the desktop for an input method, keeps an allocation
// for good where the session has no bus of its own; a build with the leak checker overlooks that
// library's leaks, and only its, without a word, so that the program's status and its standard
// error stay its own.
// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

#if defined(__SANITIZE_THREAD__)
// SDL 2.26 keeps its hints in a list that takes no lock: the audio thread it starts looks names up
// in it (strcmp) while a subsystem coming up on another thread adds hint callbacks to it, both
// inside the library. Every bring-up the program asks of SDL is serialised (lifecycle()), but
// that start-up of SDL's own thread is not the program's to order; a build with the thread checker
// overlooks races met in strcmp, and nothing else.
// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" const char* __tsan_default_suppressions() { return "race:strcmp\n"; }
#endif

namespace {
// The run-time name of Debian's libsdl2-2.0-0.
constexpr const char* LibraryName = "libSDL2-2.0.so.0";

// Function is deduced from the table's field, so the pointer gets the type SDL's header declares.
// Nothing ties the name to the field: a mismatched pair still compiles.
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
        find(handle, "SDL_CloseAudioDevice", library.closeAudioDevice) &&
        find(handle, "SDL_GetError", library.getError) &&
        find(handle, "SDL_GetCurrentVideoDriver", library.getCurrentVideoDriver) &&
        find(handle, "SDL_CreateWindow", library.createWindow) &&
        find(handle, "SDL_DestroyWindow", library.destroyWindow) &&
        find(handle, "SDL_ShowWindow", library.showWindow) &&
        find(handle, "SDL_SetWindowMinimumSize", library.setWindowMinimumSize) &&
        find(handle, "SDL_SetWindowFullscreen", library.setWindowFullscreen) &&
        find(handle, "SDL_GetWindowFlags", library.getWindowFlags) &&
        find(handle, "SDL_GetDisplayUsableBounds", library.getDisplayUsableBounds) &&
        find(handle, "SDL_SetWindowIcon", library.setWindowIcon) &&
        find(handle, "SDL_CreateRGBSurfaceWithFormatFrom",
             library.createRgbSurfaceWithFormatFrom) &&
        find(handle, "SDL_FreeSurface", library.freeSurface) &&
        find(handle, "SDL_CreateRGBSurfaceWithFormat", library.createRgbSurfaceWithFormat) &&
        find(handle, "SDL_GetWindowSurface", library.getWindowSurface) &&
        find(handle, "SDL_UpdateWindowSurface", library.updateWindowSurface) &&
        find(handle, "SDL_UpdateWindowSurfaceRects", library.updateWindowSurfaceRects) &&
        find(handle, "SDL_ConvertPixels", library.convertPixels) &&
        find(handle, "SDL_FillRect", library.fillRect) &&
        find(handle, "SDL_MapRGB", library.mapRgb) &&
        find(handle, "SDL_UpperBlitScaled", library.blitScaled) &&
        find(handle, "SDL_PollEvent", library.pollEvent) &&
        find(handle, "SDL_WaitEventTimeout", library.waitEventTimeout) &&
        find(handle, "SDL_PushEvent", library.pushEvent) &&
        find(handle, "SDL_StartTextInput", library.startTextInput) &&
        find(handle, "SDL_StopTextInput", library.stopTextInput) &&
        find(handle, "SDL_ShowCursor", library.showCursor) &&
        find(handle, "SDL_TLSCleanup", library.tlsCleanup) &&
        find(handle, "SDL_GameControllerOpen", library.gameControllerOpen) &&
        find(handle, "SDL_GameControllerClose", library.gameControllerClose) &&
        find(handle, "SDL_GameControllerFromInstanceID", library.gameControllerFromInstanceId) &&
        find(handle, "SDL_GameControllerGetJoystick", library.gameControllerGetJoystick) &&
        find(handle, "SDL_JoystickInstanceID", library.joystickInstanceId) &&
        find(handle, "SDL_GameControllerUpdate", library.gameControllerUpdate);
    find(handle, "SDL_GameControllerPath", library.gameControllerPath);
    // The library stays loaded for the rest of the run: its threads may outlive any one output.
    return complete ? &library : nullptr;
}
}  // namespace

const SdlLibrary* SdlLibrary::load() {
    // Initialising a local static is thread-safe: if two threads arrive together, one searches and
    // the other waits. A failure is kept too, so later calls return null without trying again.
    static const SdlLibrary* const library = open();
    return library;
}

std::mutex& SdlLibrary::lifecycle() {
    // Not recursive: a thread that holds it must release it before calling anything that locks it,
    // as SdlWindow::create does before it can reach close.
    static std::mutex lock;
    return lock;
}
