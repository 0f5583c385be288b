#include "console/host/sdl/LostDisplay.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {
// The run-time name of the X11 library that SDL's x11 driver loads.
constexpr const char* X11LibraryName = "libX11.so.6";
constexpr int HangUpStatus = 0;

// Xlib's I/O error handler takes no context: this is what it reaches.
std::atomic<bool> displayLost{false};
std::atomic<bool> endBegun{false};
LostDisplay::Ending ending = nullptr;
pthread_t programThread;

[[noreturn]] void endNow() {
    std::fflush(nullptr);
    std::_Exit(HangUpStatus);
}

// Runs on the thread whose Xlib call found the connection broken, with that connection's lock
// held; Xlib ends the process when it returns, so it never does.
int onIoError(Display* /*display*/) {
    displayLost.store(true);
    if (pthread_equal(pthread_self(), programThread) == 0) {
        // Another thread (SDL's wake-up of the window's wait) met the dead connection: the
        // program's thread meets it too at its next look at the window and ends there; this one
        // stays out of the way until then.
        for (;;) ::pause();
    }
    // The end met the dead connection again, or there is no ending: nothing left of it needs the
    // display.
    if (endBegun.exchange(true) || ending == nullptr) endNow();
    ending();
    endNow();
}
}  // namespace

bool LostDisplay::watch(Ending end) {
    // Only a library already there: the window is not to bring one in.
    void* library = dlopen(X11LibraryName, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (library == nullptr) return false;
    using SetHandler = XIOErrorHandler (*)(XIOErrorHandler);
    const auto setHandler = reinterpret_cast<SetHandler>(dlsym(library, "XSetIOErrorHandler"));
    // The handle stays open, as SDL keeps the library loaded.
    if (setHandler == nullptr) return false;
    programThread = pthread_self();
    ending = end;
    setHandler(&onIoError);
    return true;
}

bool LostDisplay::lost() noexcept { return displayLost.load(); }
