#pragma once
// The game's window on SDL's video: the window with its title and icon, and its surface, into which
// the lines of the text-mode picture that changed are drawn, as the PC's 4:3 monitor showed them
// (AspectScaler, only the band of rows they reach) or in square pixels enlarged as WindowLayout
// places the picture, and sent to the display as one rectangle; the rest of the window is black. No
// renderer and no texture: the picture is small, a change is a few of its lines, and a GPU-less
// display (Xvfb, a machine without a driver) would have drawn a texture by a thread per core. It
// owns SDL's video and game-controller subsystems while it is open, the gamepads plugged in, and
// the wait for SDL's events; what the picture shows and what the events mean are its callers'.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "console/host/sdl/WindowEvents.h"
#include "console/raster/AspectScaler.h"
#include "console/raster/RgbaImage.h"

struct SDL_Surface;
struct SDL_Window;
struct SdlLibrary;
class SdlGamepads;
class SdlWakeUp;

class SdlWindow final : public WindowEvents {
  public:
    struct Options {
        std::string title;
        int pictureWidth = 0;
        int pictureHeight = 0;
        const RgbaImage* icon = nullptr;  // none: the desktop's own
        // The picture in square pixels by whole factors, not at the monitor's 4:3.
        bool squarePixels = false;
        // Not empty: every picture shown is also written there as a PAM image of RGBA pixels,
        // replaced whole each time.
        std::string dumpPath;
        // Not empty: a line is added there for each key event taken from SDL ("key" and the
        // monotonic clock's nanoseconds) and each picture sent to the display ("shown" and its
        // nanoseconds), for the window's benchmark.
        std::string tracePath;
        // Called on the program's thread when the X server goes away under the window; ends the
        // program as a hang-up does and never returns. None: the process ends with status 0.
        void (*displayLost)() = nullptr;
    };

    // Loads SDL, brings up its video with SDL's own signal handlers off, and opens the window at
    // the largest whole factor that fits the display, black, taking text input; nullptr with
    // SDL's reason in failure when any of it cannot be had, or when SDL came up only on a driver
    // that shows nothing (VideoDriver::shows).
    static std::unique_ptr<SdlWindow> open(const Options& options, std::string& failure);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Takes lines firstLine .. firstLine+lineCount-1 of the picture, which measures the options'
    // size; the next show draws them.
    void upload(const RgbaImage& picture, int firstLine, int lineCount);
    // Draws the lines taken since the last show into the window and sends them to the display.
    void show();
    // The next show draws and sends the whole window (it was exposed or resized).
    void redrawAll() { whole_ = true; }

    bool pollEvent(SDL_Event& event) override;
    // A signal cuts the wait short through SdlWakeUp, and so does a gamepad's input or a pad
    // plugged in or pulled out through PadWatcher. Where SDL's wait sleeps until an event, it is
    // SDL's, the timeout rounded up to its milliseconds; elsewhere the window sleeps on
    // SdlWakeUp's pipe and looks for SDL's events between its sleeps (VideoDriver::readsInput).
    // Either looks at the pads every InputLookNs while one of them cannot be watched.
    bool waitEvent(SDL_Event& event, std::int64_t timeoutNs) override;
    void toggleFullScreen() override;
    void showPointer(bool shown) override;

    // The window closed and SDL's video given back; nothing of the window works afterwards. Safe
    // to run twice. After the display was lost it calls nothing of SDL's video: the connection is
    // dead, and the wake-up, whose thread may be held in it, is left as it stands.
    void close();
    bool isOpen() const;

  private:
    SdlWindow(const SdlLibrary& sdl, const Options& options);
    bool create(std::string& failure);
    // Draws picture lines first .. end-1 into the surface at the placement's whole factor.
    void drawLines(SDL_Surface& surface, int x, int y, int factor, int first, int end);
    // Draws picture lines first .. end-1 at 4:3 into the area; false where the surface's pixels
    // are not of four bytes. Sets the target rows drawn.
    bool drawFourByThree(SDL_Surface& surface, const AspectScaler::Area& area, int first, int end,
                         AspectScaler::Rows& drawn);
    void dump(const SDL_Surface& surface);
    void trace(const char* what);
    // What an event taken from SDL does to the window itself: a gamepad plugged in is opened, one
    // pulled out closed (SdlGamepads).
    void taken(const SDL_Event& event);
    // The wait where SDL's own would look every millisecond: on the wake-up's pipe.
    bool waitOwnEvent(SDL_Event& event, std::int64_t timeoutNs);
    // SDL's look at its pads, which turns their input, their coming and their going into events.
    void lookAtPads();
    bool padsUnwatched() const;
    static std::int64_t nowNs();

    const SdlLibrary& sdl_;
    Options options_;
    RgbaImage picture_;
    std::vector<std::uint8_t> line_;        // one picture line in the surface's pixel format
    RgbaImage converted_;                   // the picture in the surface's pixel format, for 4:3
    std::unique_ptr<AspectScaler> aspect_;  // for the surface's 4:3 area, made for its size
    bool videoUp_ = false;
    bool padsUp_ = false;      // SDL's game controllers, for the gamepads
    bool sdlWaits_ = false;    // SDL's event wait sleeps until an event on this driver
    bool readsInput_ = false;  // the driver has input of its own to look for
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the window's, as last drawn into
    int surfaceWidth_ = 0;
    int surfaceHeight_ = 0;
    bool whole_ = true;
    int dirtyFirst_ = 0;  // the lines taken and not yet shown, first .. end-1
    int dirtyEnd_ = 0;
    std::FILE* trace_ = nullptr;
    std::unique_ptr<SdlWakeUp> wakeUp_;
    std::unique_ptr<SdlGamepads> pads_;
    bool pointerShown_ = true;
};
