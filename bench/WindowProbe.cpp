/*
 * Opens one X connection, takes three extension calls out of their libraries at run time, and uses
 * them to find a process's window, send it keys and learn when its pixels change. The methods
 * share display_ and its single event queue, so watch() has to run before waitForChange() can see
 * a change, and both throw away other events they meet. serverPixels() lays pixels out row by row,
 * the order in which matches() reads them.
 */
#include "bench/WindowProbe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>

namespace {
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "window_bench: %s\n", what.c_str());
    std::exit(1);
}

// Xlib's default handler ends the program on a protocol error. With this one, a window that
// vanishes between two requests only makes the later request fail, which the callers see in its
// result.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// Shifts the value up to the lowest set bit of the mask: 0x12 with mask 0xff00 moves by 8 and
// gives 0x1200. The value is not scaled, so the mask is taken to be eight bits wide.
std::uint32_t place(std::uint8_t value, unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return static_cast<std::uint32_t>(value) << shift;
}
}  // namespace

WindowProbe::WindowProbe(const std::string& name) : display_(XOpenDisplay(name.c_str())) {
    if (display_ == nullptr) fail("cannot open the display " + name);
    XSetErrorHandler(&ignoreErrors);
    pidAtom_ = XInternAtom(display_, "_NET_WM_PID", False);
    // The XTEST and DAMAGE extensions' few calls, from their libraries at run time: their headers
    // are not needed.
    void* xtest = dlopen("libXtst.so.6", RTLD_NOW);
    if (xtest == nullptr) fail("the XTEST library libXtst.so.6 is missing (package libxtst6)");
    // The library handles stay open, because the pointers taken from them are valid only while the
    // libraries are loaded.
    fakeKey_ = reinterpret_cast<FakeKeyEvent>(dlsym(xtest, "XTestFakeKeyEvent"));
    void* damage = dlopen("libXdamage.so.1", RTLD_NOW);
    if (damage == nullptr)
        fail("the DAMAGE library libXdamage.so.1 is missing (package libxdamage1)");
    damageQuery_ = reinterpret_cast<DamageQuery>(dlsym(damage, "XDamageQueryExtension"));
    damageCreate_ = reinterpret_cast<DamageCreate>(dlsym(damage, "XDamageCreate"));
    if (fakeKey_ == nullptr || damageQuery_ == nullptr || damageCreate_ == nullptr) {
        fail("the XTEST or DAMAGE library lacks a call");
    }
    int errorBase = 0;
    // The server assigns the extension's event numbers at run time. The damage notice is the first
    // of them, so waitForChange() compares with this base itself.
    if (damageQuery_(display_, &damageEvent_, &errorBase) == 0) fail("no DAMAGE extension");
}

WindowProbe::~WindowProbe() { XCloseDisplay(display_); }

unsigned long WindowProbe::windowOf(pid_t pid) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Lists direct children of the root only; a window nested deeper is not found.
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) == 0) {
        return 0;
    }
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, children[i], pidAtom_, 0, 1, False, AnyPropertyType, &type,
                               &format, &items, &after, &data) == Success &&
            data != nullptr) {
            XWindowAttributes attributes{};
            // Xlib hands out 32-bit property items as longs, even where a long has 64 bits. A
            // window without the property gives no items and is passed over.
            if (items == 1 && *reinterpret_cast<long*>(data) == pid &&
                XGetWindowAttributes(display_, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable) {
                found = children[i];
            }
            XFree(data);
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

std::vector<std::uint32_t> WindowProbe::serverPixels(const RgbaImage& picture) {
    const Visual* visual = DefaultVisual(display_, DefaultScreen(display_));
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(picture.width()) *
                   static_cast<std::size_t>(picture.height()));
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const Rgba colour = picture.pixel(x, y);
            pixels.push_back(place(colour.red, visual->red_mask) |
                             place(colour.green, visual->green_mask) |
                             place(colour.blue, visual->blue_mask));
        }
    }
    return pixels;
}

bool WindowProbe::matches(unsigned long window, int x, int y, int width, int height,
                          const std::vector<std::uint32_t>& expected) {
    XImage* image = XGetImage(display_, window, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    bool same = image->bits_per_pixel == 32;
    // Leaves out the bits that carry no colour: 0xff010203 under the planes 0x00ffffff compares as
    // 0x010203.
    const auto planes =
        static_cast<std::uint32_t>(image->red_mask | image->green_mask | image->blue_mask);
    for (int row = 0; same && row < height; ++row) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(
            image->data + static_cast<std::ptrdiff_t>(row) * image->bytes_per_line);
        for (int column = 0; same && column < width; ++column) {
            same = (line[column] & planes) ==
                   expected[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                            static_cast<std::size_t>(column)];
        }
    }
    XDestroyImage(image);
    return same;
}

void WindowProbe::focus(unsigned long window) {
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    // Waits until the server has handled the request, so that keys pressed next go to this window.
    XSync(display_, False);
}

WindowProbe::Clock::time_point WindowProbe::press(const char* key) {
    const unsigned int code = XKeysymToKeycode(display_, XStringToKeysym(key));
    // Taken after the keycode lookup, which may ask the server, so that its time is not counted.
    const auto sent = Clock::now();
    fakeKey_(display_, code, True, 0);
    fakeKey_(display_, code, False, 0);
    XFlush(display_);
    return sent;
}

void WindowProbe::watch(unsigned long window) {
    // Every change reported as it is made, with nothing to acknowledge.
    constexpr int RawRectangles = 0;
    damageCreate_(display_, window, RawRectangles);
    XSync(display_, False);
    // Drops what is already queued, so that waitForChange() answers only to later changes.
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
    }
}

bool WindowProbe::waitForChange(Clock::time_point deadline) {
    for (;;) {
        // Events Xlib has already read no longer show on the socket, so the queue is emptied
        // before polling.
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == damageEvent_) return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Whole milliseconds only: with 0.9 ms left the count is 0 and the wait ends.
        if (left <= 0) return false;
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        // The result is not needed: data, timeout or an interrupting signal all lead back to the
        // queue and a fresh look at the deadline.
        poll(&connection, 1, static_cast<int>(left));
    }
}
