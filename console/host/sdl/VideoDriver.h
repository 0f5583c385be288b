#pragma once
// What the window needs to know of SDL's video drivers: which to try, so that SDL never falls back
// to its offscreen driver, which shows nothing, when no display answers; whether a person sees a
// window on the driver SDL came up on; whether SDL's event wait sleeps until an event there; and
// whether the driver reads input devices of its own. A driver that SDL_VIDEODRIVER names is taken
// as chosen on purpose. Pure: the names are SDL's.
#include <string>
#include <string_view>

namespace VideoDriver {
// The drivers SDL is to try, in its own order, when SDL_VIDEODRIVER names none: x11 where DISPLAY
// is set, wayland where WAYLAND_DISPLAY is set (either nullptr or empty when unset), and kmsdrm.
std::string choices(const char* display, const char* waylandDisplay);
// True for x11, wayland and kmsdrm, and for every driver that `requested` (SDL_VIDEODRIVER's value,
// a comma-separated list of names, or nullptr when it is unset) names.
bool shows(std::string_view driver, const char* requested);
// True where SDL's event wait sleeps on the display's connection until an event or a wake-up comes
// (x11, wayland); elsewhere it looks for events every millisecond.
bool waitsForEvents(std::string_view driver);
// True where events come from devices the driver reads itself (a keyboard on kmsdrm); false for
// the drivers that have no input at all (offscreen, dummy).
bool readsInput(std::string_view driver);
}  // namespace VideoDriver
