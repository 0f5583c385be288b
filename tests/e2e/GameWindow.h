#pragma once
// The game's window on a test's X display, found by the game's process id: its title, its pixels
// read back as the rasterizer's picture type, keys pressed into it through xdotool (the XTEST
// extension, as a keyboard would), and the close a window manager sends. X11 is used here only to
// look at the window and to ask it to close.
#include <sys/types.h>

#include <optional>
#include <string>

#include "console/raster/RgbaImage.h"
#include "tests/e2e/XServer.h"
#include "tests/support/PamImage.h"

// NOLINTNEXTLINE(bugprone-reserved-identifier): Xlib names its display struct so.
typedef struct _XDisplay Display;

class GameWindow {
  public:
    // Waits until the process has mapped a window on the display and gives it the keyboard's
    // focus; throws when none comes in time.
    GameWindow(XServer& server, pid_t pid);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // True while a window of the process is mapped on the display.
    static bool mappedFor(XServer& server, pid_t pid);

    std::string title();
    // The window's pixels now; none while they cannot be read (the window is gone).
    std::optional<RgbaImage> capture();
    // Waits until the pixels equal the picture (pixels in the box not compared); on failure the
    // last difference is in `difference`.
    bool waitForPicture(const RgbaImage& expected, std::string& difference,
                        PamImage::Box ignored = {});
    // Presses and releases keys by their X names ("space", "Right", "ctrl+c", "F10").
    void press(const std::string& keys);
    // Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW).
    void close();
    // Gives the window a new size, as a player's dragging would.
    void resize(int width, int height);
    // Lays another window over the whole window and takes it away again, so that the window's
    // pixels are lost and it is told to draw them anew.
    void coverAndUncover();

  private:
    XServer& server_;
    Display* display_ = nullptr;
    unsigned long window_ = 0;
};
