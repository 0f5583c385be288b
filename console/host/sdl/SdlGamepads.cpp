/*
 * Keeps a list of the open pads' joystick instances in step with SDL's plug and unplug events, and
 * after each change hands the watcher a fresh list of device paths. look() has SDL refresh its
 * pads, and the events that follow come back through taken().
 */
#include "console/host/sdl/SdlGamepads.h"

#include <algorithm>
#include <string>

#include "console/host/sdl/SdlLibrary.h"

SdlGamepads::SdlGamepads(const SdlLibrary& sdl, PadWatcher::Wake wake)
    : sdl_(sdl), watcher_(PadWatcher::DeviceDirectory, std::move(wake)) {}

SdlGamepads::~SdlGamepads() = default;

void SdlGamepads::taken(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        // Added names the device's index, removed its instance, which the pad opened keeps.
        SDL_GameController* pad = sdl_.gameControllerOpen(event.cdevice.which);
        if (pad == nullptr) return;
        const SDL_JoystickID instance =
            sdl_.joystickInstanceId(sdl_.gameControllerGetJoystick(pad));
        if (std::find(pads_.begin(), pads_.end(), instance) != pads_.end()) {
            // Open already: one reference, which the pad's removal gives back.
            sdl_.gameControllerClose(pad);
            return;
        }
        pads_.push_back(instance);
        watch();
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        // SDL may no longer know the instance, and then there is nothing to close; the id still
        // leaves the list below.
        if (SDL_GameController* pad = sdl_.gameControllerFromInstanceId(event.cdevice.which)) {
            sdl_.gameControllerClose(pad);
        }
        std::erase(pads_, event.cdevice.which);
        watch();
    }
}

void SdlGamepads::look() { sdl_.gameControllerUpdate(); }

void SdlGamepads::watch() {
    std::vector<std::string> paths;
    // The flag gathers every reason to look at intervals: no path call in this SDL, a pad without
    // a path, or a watcher that refuses the list.
    bool unwatched = sdl_.gameControllerPath == nullptr;
    for (const SDL_JoystickID instance : pads_) {
        SDL_GameController* pad = sdl_.gameControllerFromInstanceId(instance);
        const char* path = pad != nullptr && sdl_.gameControllerPath != nullptr
                               ? sdl_.gameControllerPath(pad)
                               : nullptr;
        if (path != nullptr && *path != '\0') {
            paths.emplace_back(path);
        } else {
            unwatched = true;
        }
    }
    if (!watcher_.watch(paths)) unwatched = true;
    // With no pad open there is nothing to look at, so a failed watch alone leaves this false.
    unwatched_ = unwatched && !pads_.empty();
}
