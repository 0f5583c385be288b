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

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

std::uint32_t place(std::uint8_t value, unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return static_cast<std::uint32_t>(value) << shift;
}
}  // namespace

struct WindowProbe::Connection {
    using FakeKeyEvent = int (*)(Display*, unsigned int, int, unsigned long);
    using DamageQuery = int (*)(Display*, int*, int*);
    using DamageCreate = unsigned long (*)(Display*, unsigned long, int);

    Display* display = nullptr;
    Atom pidAtom = 0;
    FakeKeyEvent fakeKey = nullptr;
    DamageQuery damageQuery = nullptr;
    DamageCreate damageCreate = nullptr;
    int damageEvent = -1;
};

WindowProbe::WindowProbe(const std::string& name) : x_(std::make_unique<Connection>()) {
    x_->display = XOpenDisplay(name.c_str());
    if (x_->display == nullptr) fail("cannot open the display " + name);
    XSetErrorHandler(&ignoreErrors);
    x_->pidAtom = XInternAtom(x_->display, "_NET_WM_PID", False);
    // The XTEST and DAMAGE extensions' few calls, from their libraries at run time: their headers
    // are not needed.
    void* xtest = dlopen("libXtst.so.6", RTLD_NOW);
    if (xtest == nullptr) fail("the XTEST library libXtst.so.6 is missing (package libxtst6)");
    x_->fakeKey = reinterpret_cast<Connection::FakeKeyEvent>(dlsym(xtest, "XTestFakeKeyEvent"));
    void* damage = dlopen("libXdamage.so.1", RTLD_NOW);
    if (damage == nullptr)
        fail("the DAMAGE library libXdamage.so.1 is missing (package libxdamage1)");
    x_->damageQuery =
        reinterpret_cast<Connection::DamageQuery>(dlsym(damage, "XDamageQueryExtension"));
    x_->damageCreate = reinterpret_cast<Connection::DamageCreate>(dlsym(damage, "XDamageCreate"));
    if (x_->fakeKey == nullptr || x_->damageQuery == nullptr || x_->damageCreate == nullptr) {
        fail("the XTEST or DAMAGE library lacks a call");
    }
    int errorBase = 0;
    if (x_->damageQuery(x_->display, &x_->damageEvent, &errorBase) == 0)
        fail("no DAMAGE extension");
}

WindowProbe::~WindowProbe() { XCloseDisplay(x_->display); }

unsigned long WindowProbe::windowOf(pid_t pid) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(x_->display, DefaultRootWindow(x_->display), &root, &parent, &children,
                   &count) == 0) {
        return 0;
    }
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(x_->display, children[i], x_->pidAtom, 0, 1, False, AnyPropertyType,
                               &type, &format, &items, &after, &data) == Success &&
            data != nullptr) {
            XWindowAttributes attributes{};
            if (items == 1 && *reinterpret_cast<long*>(data) == pid &&
                XGetWindowAttributes(x_->display, children[i], &attributes) != 0 &&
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
    const Visual* visual = DefaultVisual(x_->display, DefaultScreen(x_->display));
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
    XImage* image = XGetImage(x_->display, window, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    bool same = image->bits_per_pixel == 32;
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
    XSetInputFocus(x_->display, window, RevertToParent, CurrentTime);
    XSync(x_->display, False);
}

WindowProbe::Clock::time_point WindowProbe::press(const char* key) {
    const unsigned int code = XKeysymToKeycode(x_->display, XStringToKeysym(key));
    const auto sent = Clock::now();
    x_->fakeKey(x_->display, code, True, 0);
    x_->fakeKey(x_->display, code, False, 0);
    XFlush(x_->display);
    return sent;
}

void WindowProbe::watch(unsigned long window) {
    // Every change reported as it is made, with nothing to acknowledge.
    constexpr int RawRectangles = 0;
    x_->damageCreate(x_->display, window, RawRectangles);
    XSync(x_->display, False);
    while (XPending(x_->display) > 0) {
        XEvent event;
        XNextEvent(x_->display, &event);
    }
}

bool WindowProbe::waitForChange(Clock::time_point deadline) {
    for (;;) {
        while (XPending(x_->display) > 0) {
            XEvent event;
            XNextEvent(x_->display, &event);
            if (event.type == x_->damageEvent) return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd connection{ConnectionNumber(x_->display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left));
    }
}
