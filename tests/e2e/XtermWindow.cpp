#include "tests/e2e/XtermWindow.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;
// How often the window's report and its map state are looked for while it comes up.
constexpr std::chrono::milliseconds LookAgain{10};
constexpr int PollSliceMs = 100;

// The xterm reports its focus coming and going while this mode is on; a status report answers
// once everything written before it has been taken in.
constexpr std::string_view FocusReportsOn = "\x1b[?1004h";
constexpr std::string_view FocusReportsOff = "\x1b[?1004l";
constexpr std::string_view StatusRequest = "\x1b[5n";
constexpr std::string_view StatusAnswer = "\x1b[0n";
constexpr std::string_view FocusGained = "\x1b[I";
constexpr std::string_view FocusLost = "\x1b[O";

// A window that goes away while it is looked at is met by the calls that return failure.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// The top-level window that holds the xterm's text window.
Window topLevelOf(Display* display, Window window) {
    for (;;) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return window;
        if (children != nullptr) XFree(children);
        if (parent == root || parent == 0) return window;
        window = parent;
    }
}

bool viewable(Display* display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

// The fields of an XWD file's header that the comparison needs, by their index among its
// big-endian 32-bit words.
constexpr int HeaderSizeField = 0;
constexpr int WidthField = 4;
constexpr int HeightField = 5;
constexpr int BitsPerPixelField = 11;
constexpr int BytesPerLineField = 12;
constexpr int ColourCountField = 19;
constexpr std::size_t HeaderFields = 25;
constexpr std::size_t ColourEntryBytes = 12;

// Gathers the bytes most significant first, whatever the host's byte order: 00 00 01 2C gives 300.
// The cast keeps bytes from 0x80 up from sign-extending over the bits already gathered. The caller
// checks beforehand that the field lies within the bytes.
std::uint32_t word(const std::string& bytes, int field) {
    const auto at = static_cast<std::size_t>(field) * 4;
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + k]);
    }
    return value;
}

XtermWindow::Image parseXwd(const std::string& bytes) {
    if (bytes.size() < HeaderFields * 4) throw std::runtime_error("xwd gave no header");
    XtermWindow::Image image;
    image.width = static_cast<int>(word(bytes, WidthField));
    image.height = static_cast<int>(word(bytes, HeightField));
    image.bytesPerPixel = static_cast<int>(word(bytes, BitsPerPixelField) / 8);
    image.bytesPerLine = static_cast<int>(word(bytes, BytesPerLineField));
    // The header's own size field counts the window name stored after the fixed fields, so the
    // start varies: 107 bytes of header and 256 colours put the pixels at 107 + 256 * 12 = 3179.
    const std::size_t start =
        word(bytes, HeaderSizeField) + word(bytes, ColourCountField) * ColourEntryBytes;
    const std::size_t size = static_cast<std::size_t>(image.bytesPerLine) * image.height;
    if (bytes.size() < start + size) throw std::runtime_error("xwd gave a short image");
    image.pixels = bytes.substr(start, size);
    return image;
}
}  // namespace

XtermWindow::XtermWindow(XServer& server, const std::filesystem::path& folder, int fontSize,
                         int rows, int columns, int x, int y)
    : server_(server) {
    const auto report = folder / ("xterm-" + std::to_string(x) + "-" + std::to_string(y));
    const std::string holder =
        "printf '%s %s\\n' \"$(tty)\" \"$WINDOWID\" > \"$1.part\" && mv \"$1.part\" \"$1\" && "
        "exec sleep 1000000";
    const pid_t xterm = server_.start(
        {"xterm", "-u8", "-fa", "DejaVu Sans Mono", "-fs", std::to_string(fontSize), "-geometry",
         std::to_string(columns) + "x" + std::to_string(rows) + "+" + std::to_string(x) + "+" +
             std::to_string(y),
         "-xrm", "XTerm*cursorBlink: false", "-e", "/bin/sh", "-c", holder, "sh", report.string()},
        {{"LC_ALL", "C.UTF-8"}});
    const auto deadline = Clock::now() + XServer::Timeout;
    while (!std::filesystem::exists(report)) {
        if (Clock::now() > deadline || !server_.running(xterm)) {
            throw std::runtime_error("the xterm did not come up");
        }
        std::this_thread::sleep_for(LookAgain);
    }
    std::ifstream in(report);
    std::string terminal;
    in >> terminal >> windowId_;
    terminal_ = ::open(terminal.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal_ < 0 || windowId_.empty()) throw std::runtime_error("no terminal in the xterm");
    try {
        // The bytes reach the xterm as written, and what it answers is read back unechoed.
        termios modes{};
        if (::tcgetattr(terminal_, &modes) != 0) throw std::runtime_error("no terminal modes");
        ::cfmakeraw(&modes);
        if (::tcsetattr(terminal_, TCSANOW, &modes) != 0) {
            throw std::runtime_error("no raw terminal");
        }
        awaitFirstDrawing();
    } catch (...) {
        ::close(terminal_);
        throw;
    }
}

// An xterm draws the bytes it reads at once, each run of text as it comes; when its window is
// exposed it draws the exposed cells again from its own copy, a row's cells of one colour in one
// run, and where a glyph reaches into its neighbour's cell the two edges then blend otherwise than
// when each was drawn on its own. The window's first exposure, when it is mapped, must therefore
// be behind the xterm before the first byte comes: on a loaded machine it was not always, and the
// drawing it redid differed from a window drawn as the bytes came. The xterm handles its window's
// events in order, so once it has reported a focus given to it after the window was viewable, it
// has handled that first exposure too. The focus then goes back to the pointer, which stands over
// no window, and the window is unfocused as before.
void XtermWindow::awaitFirstDrawing() {
    write(std::string(FocusReportsOn) + std::string(StatusRequest));
    awaitAnswer(StatusAnswer, "the focus reports were not taken");
    Display* display = XOpenDisplay(server_.display().c_str());
    if (display == nullptr) throw std::runtime_error("cannot open the display");
    XSetErrorHandler(&ignoreErrors);
    const Window window = topLevelOf(display, std::stoul(windowId_));
    const auto deadline = Clock::now() + XServer::Timeout;
    while (!viewable(display, window)) {
        if (Clock::now() > deadline) {
            XCloseDisplay(display);
            throw std::runtime_error("the xterm's window was never mapped");
        }
        std::this_thread::sleep_for(LookAgain);
    }
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    try {
        awaitAnswer(FocusGained, "the xterm did not report its focus");
    } catch (...) {
        XCloseDisplay(display);
        throw;
    }
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
    awaitAnswer(FocusLost, "the xterm did not report the focus gone");
    write(std::string(FocusReportsOff) + std::string(StatusRequest));
    awaitAnswer(StatusAnswer, "the focus reports were not turned off");
}

void XtermWindow::awaitAnswer(std::string_view answer, const char* what) {
    std::string got;
    const auto deadline = Clock::now() + XServer::Timeout;
    while (got.find(answer) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) throw std::runtime_error(what);
        pollfd entry{terminal_, POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(std::min<long long>(left, PollSliceMs))) <= 0) {
            continue;
        }
        char buffer[64];
        const ssize_t n = ::read(terminal_, buffer, sizeof buffer);
        if (n > 0) {
            got.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
            throw std::runtime_error(what);
        }
    }
}

XtermWindow::~XtermWindow() {
    if (terminal_ >= 0) ::close(terminal_);
}

void XtermWindow::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(terminal_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("cannot write to the xterm");
        }
        // A write may take only part of the bytes; the loop sends the rest.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::optional<XtermWindow::Image> XtermWindow::capture() {
    try {
        return parseXwd(server_.output({"xwd", "-id", windowId_, "-silent"}));
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

std::string imageDifference(const XtermWindow::Image& expected, const XtermWindow::Image& actual) {
    if (expected.width != actual.width || expected.height != actual.height ||
        expected.bytesPerPixel != actual.bytesPerPixel) {
        return "images of different sizes";
    }
    int differing = 0;
    // The bounds start inverted, so the first differing pixel sets all four.
    int left = expected.width, top = expected.height, right = -1, bottom = -1;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            const auto at = static_cast<std::size_t>(y) * expected.bytesPerLine +
                            static_cast<std::size_t>(x) * expected.bytesPerPixel;
            if (expected.pixels.compare(at, expected.bytesPerPixel, actual.pixels, at,
                                        expected.bytesPerPixel) == 0) {
                continue;
            }
            ++differing;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (differing == 0) return {};
    return std::to_string(differing) + " pixels differ, within x " + std::to_string(left) + " to " +
           std::to_string(right) + ", y " + std::to_string(top) + " to " + std::to_string(bottom) +
           " of " + std::to_string(expected.width) + "x" + std::to_string(expected.height);
}
