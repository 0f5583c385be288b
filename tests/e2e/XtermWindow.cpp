/*
 * Starts an xterm whose shell reports its terminal device and window id through a file, then
 * writes test bytes straight to that device and reads the window back through xwd. The constructor
 * waits for the report first, since writing needs the descriptor opened from it and capturing
 * needs the id. A capture is reduced to its size and raw pixel rows, which the comparison walks
 * pixel by pixel. Failed startup or writing throws, while a failed capture comes back empty so
 * that the caller can try again.
 */
#include "tests/e2e/XtermWindow.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;
// How often the window's report is looked for while it comes up.
constexpr std::chrono::milliseconds LookAgain{10};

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

XtermWindow::XtermWindow(XServer& server, const std::filesystem::path& folder, int fontSize, int x,
                         int y)
    : server_(server) {
    // Windows sharing a folder need different positions, because a report already there would end
    // the wait below at once.
    const auto report = folder / ("xterm-" + std::to_string(x) + "-" + std::to_string(y));
    // The rename makes the report appear only when complete, so the wait never reads half a line.
    // The exec leaves a sleep that holds the terminal open.
    const std::string holder =
        "printf '%s %s\\n' \"$(tty)\" \"$WINDOWID\" > \"$1.part\" && mv \"$1.part\" \"$1\" && "
        "exec sleep 1000000";
    const pid_t xterm = server_.start(
        {"xterm", "-u8", "-fa", "DejaVu Sans Mono", "-fs", std::to_string(fontSize), "-geometry",
         "80x25+" + std::to_string(x) + "+" + std::to_string(y), "-xrm", "XTerm*cursorBlink: false",
         "-e", "/bin/sh", "-c", holder, "sh", report.string()},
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
    // O_NOCTTY keeps this from becoming the test's controlling terminal, and O_CLOEXEC keeps the
    // descriptor out of programs executed later.
    terminal_ = ::open(terminal.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (terminal_ < 0 || windowId_.empty()) throw std::runtime_error("no terminal in the xterm");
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
