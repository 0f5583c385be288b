/*
 * Watches and drives the game's window from an X connection of the test's own. The constructor
 * polls until findWindow meets a visible window with the game's process id, and keeps its id for
 * the other methods. capture reads the pixels and waitForPicture repeats that until they match.
 * Keys go through xdotool to whichever window has the focus, which is why the constructor sets it
 * first.
 */
#include "tests/e2e/GameWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdexcept>
#include <vector>

#include "tests/e2e/WindowSession.h"
#include "tests/support/PamImage.h"

namespace {
// Errors about a window that went away while it was looked at are expected; the calls that meet
// them return failure.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

unsigned long atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

std::optional<long> pidOf(Display* display, Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length of 1 counts 32-bit units. A window without the property still gives Success, but
    // with no data, hence the second test.
    if (XGetWindowProperty(display, window, atom(display, "_NET_WM_PID"), 0, 1, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) != Success ||
        data == nullptr) {
        return std::nullopt;
    }
    std::optional<long> pid;
    // Xlib hands over format 32 items as an array of long, even where long has 64 bits, so the
    // value must be read as one.
    if (format == 32 && count == 1) pid = *reinterpret_cast<long*>(data);
    XFree(data);
    return pid;
}

// The mapped top-level window of the process, or 0.
Window findWindow(Display* display, pid_t pid) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Lists only the root's direct children, so the game's window must not sit inside a window
    // manager's frame.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return 0;
    }
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes{};
        // An empty optional equals no process id, so windows without the property are skipped.
        if (pidOf(display, children[i]) == pid &&
            XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable) {
            found = children[i];
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

Display* openDisplay(const std::string& name) {
    Display* display = XOpenDisplay(name.c_str());
    if (display == nullptr) throw std::runtime_error("cannot open the display " + name);
    // The handler holds for the whole process, not just this display. Xlib's default one would
    // exit the test program on the first error.
    XSetErrorHandler(&ignoreErrors);
    return display;
}

// Counts the zero bits below the mask: 0xFF00 gives 8. A zero mask gives 0, where the loop would
// otherwise never end.
int shiftOf(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}
}  // namespace

GameWindow::GameWindow(XServer& server, pid_t pid)
    : server_(server), display_(openDisplay(server.display())) {
    if (!eventually([&] {
            window_ = findWindow(display_, pid);
            return window_ != 0;
        })) {
        // The destructor does not run when a constructor throws, so the connection is closed here.
        XCloseDisplay(display_);
        throw std::runtime_error("the game's window did not come up");
    }
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    // Waits until the server has handled the focus change, because xdotool's keys come over
    // another connection and could overtake it.
    XSync(display_, False);
}

GameWindow::~GameWindow() { XCloseDisplay(display_); }

bool GameWindow::mappedFor(XServer& server, pid_t pid) {
    // Uses a connection of its own, so it can be asked without a GameWindow, also once the window
    // has gone.
    Display* display = openDisplay(server.display());
    const bool mapped = findWindow(display, pid) != 0;
    XCloseDisplay(display);
    return mapped;
}

std::string GameWindow::title() {
    char* name = nullptr;
    if (XFetchName(display_, window_, &name) == 0 || name == nullptr) return {};
    std::string title(name);
    XFree(name);
    return title;
}

std::optional<RgbaImage> GameWindow::capture() {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window_, &attributes) == 0) return std::nullopt;
    // If the window was unmapped or shrank after its size was asked, the server refuses the
    // request; ignoreErrors swallows the error and the result is null.
    XImage* image = XGetImage(display_, window_, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return std::nullopt;
    RgbaImage picture(attributes.width, attributes.height);
    const int red = shiftOf(image->red_mask);
    const int green = shiftOf(image->green_mask);
    const int blue = shiftOf(image->blue_mask);
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // With a red mask of 0xFF0000, pixel 0x123456 gives (0x120000 >> 16) = 0x12 as red.
            // Values are not scaled, so each channel is expected to have eight bits.
            picture.setPixel(
                x, y,
                Rgba{static_cast<std::uint8_t>((pixel & image->red_mask) >> red),
                     static_cast<std::uint8_t>((pixel & image->green_mask) >> green),
                     static_cast<std::uint8_t>((pixel & image->blue_mask) >> blue), 0xFF});
        }
    }
    XDestroyImage(image);
    return picture;
}

bool GameWindow::waitForPicture(const RgbaImage& expected, std::string& difference,
                                PamImage::Box ignored) {
    // Stays only if no capture succeeds; each one that does overwrites it, and a match leaves it
    // empty.
    difference = "no picture";
    return eventually([&] {
        const std::optional<RgbaImage> shown = capture();
        if (!shown) return false;
        difference = PamImage::difference(expected, *shown, ignored);
        return difference.empty();
    });
}

void GameWindow::press(const std::string& keys) {
    server_.output({"xdotool", "key", "--clearmodifiers", keys});
}

void GameWindow::close() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = atom(display_, "WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(atom(display_, "WM_DELETE_WINDOW"));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window,
    // whatever events it has selected.
    XSendEvent(display_, window_, False, NoEventMask, &event);
    XSync(display_, False);
}

void GameWindow::resize(int width, int height) {
    XResizeWindow(display_, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // On return the server has taken the new size, but the game may not have drawn for it yet;
    // waitForPicture covers that gap.
    XSync(display_, False);
}

void GameWindow::coverAndUncover() {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window_, &attributes);
    // The window is a child of the root, so its x and y are root coordinates and place the cover
    // exactly over it.
    const Window cover = XCreateSimpleWindow(display_, DefaultRootWindow(display_), attributes.x,
                                             attributes.y, static_cast<unsigned>(attributes.width),
                                             static_cast<unsigned>(attributes.height), 0,
                                             WhitePixel(display_, DefaultScreen(display_)),
                                             WhitePixel(display_, DefaultScreen(display_)));
    XSetWindowAttributes override{};
    // Has to be set before the cover is mapped, so that a window manager neither moves nor frames
    // it.
    override.override_redirect = True;
    XChangeWindowAttributes(display_, cover, CWOverrideRedirect, &override);
    XMapRaised(display_, cover);
    XSync(display_, False);
    XDestroyWindow(display_, cover);
    XSync(display_, False);
}
