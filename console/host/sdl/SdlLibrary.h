#pragma once
// The SDL2 library, loaded at run time on the sound's own thread the first time a tone sounds, so
// that starting the program never waits for SDL and the many libraries it brings; the window loads
// the same one at its start, with its gamepads. Only the calls the tone output and the window make
// are looked up.
#include <SDL.h>

#include <mutex>

struct SdlLibrary {
    decltype(&::SDL_InitSubSystem) initSubSystem;
    decltype(&::SDL_QuitSubSystem) quitSubSystem;
    decltype(&::SDL_Quit) quit;
    decltype(&::SDL_WasInit) wasInit;
    decltype(&::SDL_SetHint) setHint;
    decltype(&::SDL_SetHintWithPriority) setHintWithPriority;
    decltype(&::SDL_LogSetOutputFunction) logSetOutputFunction;
    decltype(&::SDL_GetCurrentAudioDriver) getCurrentAudioDriver;
    decltype(&::SDL_OpenAudioDevice) openAudioDevice;
    decltype(&::SDL_PauseAudioDevice) pauseAudioDevice;
    decltype(&::SDL_CloseAudioDevice) closeAudioDevice;
    // The window's video and event calls.
    decltype(&::SDL_GetError) getError;
    decltype(&::SDL_GetCurrentVideoDriver) getCurrentVideoDriver;
    decltype(&::SDL_CreateWindow) createWindow;
    decltype(&::SDL_DestroyWindow) destroyWindow;
    decltype(&::SDL_ShowWindow) showWindow;
    decltype(&::SDL_SetWindowMinimumSize) setWindowMinimumSize;
    decltype(&::SDL_SetWindowFullscreen) setWindowFullscreen;
    decltype(&::SDL_GetWindowFlags) getWindowFlags;
    decltype(&::SDL_GetDisplayUsableBounds) getDisplayUsableBounds;
    decltype(&::SDL_SetWindowIcon) setWindowIcon;
    decltype(&::SDL_CreateRGBSurfaceWithFormatFrom) createRgbSurfaceWithFormatFrom;
    decltype(&::SDL_FreeSurface) freeSurface;
    decltype(&::SDL_CreateRGBSurfaceWithFormat) createRgbSurfaceWithFormat;
    decltype(&::SDL_GetWindowSurface) getWindowSurface;
    decltype(&::SDL_UpdateWindowSurface) updateWindowSurface;
    decltype(&::SDL_UpdateWindowSurfaceRects) updateWindowSurfaceRects;
    decltype(&::SDL_ConvertPixels) convertPixels;
    decltype(&::SDL_FillRect) fillRect;
    decltype(&::SDL_MapRGB) mapRgb;
    decltype(&::SDL_UpperBlitScaled) blitScaled;
    decltype(&::SDL_PollEvent) pollEvent;
    decltype(&::SDL_WaitEventTimeout) waitEventTimeout;
    decltype(&::SDL_PushEvent) pushEvent;
    decltype(&::SDL_StartTextInput) startTextInput;
    decltype(&::SDL_StopTextInput) stopTextInput;
    decltype(&::SDL_ShowCursor) showCursor;
    decltype(&::SDL_TLSCleanup) tlsCleanup;
    // The window's gamepads, opened as they come and closed as they go.
    decltype(&::SDL_GameControllerOpen) gameControllerOpen;
    decltype(&::SDL_GameControllerClose) gameControllerClose;
    decltype(&::SDL_GameControllerFromInstanceID) gameControllerFromInstanceId;
    decltype(&::SDL_GameControllerGetJoystick) gameControllerGetJoystick;
    decltype(&::SDL_JoystickInstanceID) joystickInstanceId;
    // SDL's look at its pads, which the window makes itself: SDL's own would be every millisecond.
    decltype(&::SDL_GameControllerUpdate) gameControllerUpdate;
    // A pad's device file, for the window's watch on it; nullptr in an SDL older than 2.24.
    decltype(&::SDL_GameControllerPath) gameControllerPath;

    // What a player is told when load() gives nullptr.
    static constexpr const char* LoadFailure =
        "the SDL2 library (libSDL2-2.0.so.0) cannot be loaded";

    // Loads the library once; nullptr when it or one of its calls cannot be had.
    static const SdlLibrary* load();
    // SDL's hints, the bringing up and taking down of its subsystems and its quit are not safe
    // from two threads at once; the sound's thread and the window's each hold this around them.
    static std::mutex& lifecycle();
};
