#pragma once
// The SDL2 library, loaded at run time on the sound's own thread the first time a tone sounds, so
// that starting the program never waits for SDL and the many libraries it brings. Only the audio
// calls the tone output makes are looked up.
#include <SDL.h>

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

    // Loads the library once; nullptr when it or one of its calls cannot be had.
    static const SdlLibrary* load();
};
