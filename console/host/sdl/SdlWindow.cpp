#include "console/host/sdl/SdlWindow.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include "console/MonotonicClock.h"
#include "console/Units.h"
#include "console/host/sdl/LostDisplay.h"
#include "console/host/sdl/SdlGamepads.h"
#include "console/host/sdl/SdlLibrary.h"
#include "console/host/sdl/SdlWakeUp.h"
#include "console/host/sdl/SignalsHeld.h"
#include "console/host/sdl/VideoDriver.h"
#include "console/host/sdl/WindowLayout.h"
#include "console/raster/ImageScaler.h"

namespace {
constexpr std::int64_t NsPerMs = 1'000'000;
// The smallest window a player can drag it to: the picture at a quarter of its size.
constexpr int MinimumShrink = 4;
constexpr Uint8 Black = 0;
constexpr Uint8 Opaque = 0xFF;
constexpr const char* PartSuffix = ".part";
// The variable by which the player or a test names SDL's video driver.
constexpr const char* DriverVariable = "SDL_VIDEODRIVER";
constexpr const char* DisplayVariable = "DISPLAY";
constexpr const char* WaylandDisplayVariable = "WAYLAND_DISPLAY";
// Where the window waits on its own pipe, a driver with input of its own is looked at this often,
// so that a key waits less than one of the loop's frames; so are the pads while one of them cannot
// be watched (SDL's virtual joystick has no device file, a file may be closed to the player).
constexpr std::int64_t InputLookNs = 10 * NsPerMs;

// The wake-up of a window whose display was lost, kept where the leak checker still sees it for
// as long as the process lasts: its thread may be held in the dead connection.
SdlWakeUp* leftWithTheDisplay = nullptr;

void discardLog(void*, int, SDL_LogPriority, const char*) {}

std::string reason(const SdlLibrary& sdl, const char* what) {
    const char* error = sdl.getError();
    return std::string(what) +
           (error != nullptr && *error != '\0' ? ": " + std::string(error) : "");
}
}  // namespace

SdlWindow::SdlWindow(const SdlLibrary& sdl, const Options& options)
    : sdl_(sdl),
      options_(options),
      picture_(options.pictureWidth, options.pictureHeight),
      converted_(options.pictureWidth, options.pictureHeight) {}

SdlWindow::~SdlWindow() {
    close();
    if (trace_ != nullptr) std::fclose(trace_);
}

std::unique_ptr<SdlWindow> SdlWindow::open(const Options& options, std::string& failure) {
    const SdlLibrary* sdl = SdlLibrary::load();
    if (sdl == nullptr) {
        failure = SdlLibrary::LoadFailure;
        return nullptr;
    }
    std::unique_ptr<SdlWindow> window(new SdlWindow(*sdl, options));
    const SignalsHeld held;
    if (!window->create(failure)) return nullptr;
    return window;
}

bool SdlWindow::create(std::string& failure) {
    if (!options_.tracePath.empty()) trace_ = std::fopen(options_.tracePath.c_str(), "we");
    std::unique_lock lock(SdlLibrary::lifecycle());
    sdl_.logSetOutputFunction(&discardLog, nullptr);
    // Ctrl-C and the end requests stay the host's signals; a windowed game leaves the desktop's
    // compositor and screen saver alone and is not minimised when it loses the focus.
    sdl_.setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl_.setHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    sdl_.setHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    sdl_.setHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The window's surface is the display's own memory (shared memory on X11) wherever the driver
    // has one: SDL would otherwise try out OpenGL first, which on a display without a GPU starts a
    // thread per core and costs the start a tenth of a second.
    sdl_.setHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Unless the player names SDL's driver, only those that show a window are tried: SDL would
    // otherwise fall back to its offscreen driver and play on where nobody sees it.
    const char* requested = std::getenv(DriverVariable);
    const char* display = std::getenv(DisplayVariable);
    const char* waylandDisplay = std::getenv(WaylandDisplayVariable);
    const bool chosen = requested != nullptr && *requested != '\0';
    if (!chosen) {
        sdl_.setHintWithPriority(SDL_HINT_VIDEODRIVER,
                                 VideoDriver::choices(display, waylandDisplay).c_str(),
                                 SDL_HINT_OVERRIDE);
    }
    if (sdl_.initSubSystem(SDL_INIT_VIDEO) != 0) {
        const bool named = (display != nullptr && *display != '\0') ||
                           (waylandDisplay != nullptr && *waylandDisplay != '\0');
        failure = reason(sdl_, chosen || named ? "no display to open a window on"
                                               : "no display to open a window on (DISPLAY and "
                                                 "WAYLAND_DISPLAY are unset)");
        return false;
    }
    videoUp_ = true;
    // Gamepads are a choice: without SDL's game controllers the window plays on the keyboard.
    // Those connected now and those plugged in later each come as an event that opens them. SDL
    // would look at them every millisecond while its wait sleeps, as long as one is connected;
    // the window looks at them itself each time it wakes, and PadWatcher wakes it.
    sdl_.setHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    padsUp_ = sdl_.initSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    lock.unlock();
    const char* current = sdl_.getCurrentVideoDriver();
    const std::string driver = current != nullptr ? current : "";
    if (!VideoDriver::shows(driver, requested)) {
        failure = "no display to open a window on: SDL's " + driver + " driver shows nothing";
        close();
        return false;
    }
    sdlWaits_ = VideoDriver::waitsForEvents(driver);
    readsInput_ = VideoDriver::readsInput(driver);
    if (driver == "x11") LostDisplay::watch(options_.displayLost);

    int factor = 1;
    SDL_Rect room{};
    const bool roomKnown = sdl_.getDisplayUsableBounds(0, &room) == 0;
    if (roomKnown) {
        factor = ImageScaler::fittingFactor(options_.pictureWidth, options_.pictureHeight, room.w,
                                            room.h);
    }
    int width = options_.pictureWidth * factor;
    int height = options_.pictureHeight * factor;
    if (!options_.squarePixels) {
        // As wide as the square picture, as tall as the monitor's shape makes it, within the room.
        height = width * AspectScaler::AspectHeight / AspectScaler::AspectWidth;
        if (roomKnown) {
            const AspectScaler::Area area =
                AspectScaler::fit(std::min(width, room.w), std::min(height, room.h));
            width = area.width;
            height = area.height;
        }
    }
    // Hidden until it stands whole, so that the player sees one window, black from the start.
    window_ =
        sdl_.createWindow(options_.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                          width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) {
        failure = reason(sdl_, "the window cannot be opened");
        close();
        return false;
    }
    sdl_.setWindowMinimumSize(window_, options_.pictureWidth / MinimumShrink,
                              options_.pictureHeight / MinimumShrink);
    if (options_.icon != nullptr) {
        // SDL takes the pixels as writable; it only reads them, from a copy of the icon's own.
        RgbaImage icon = *options_.icon;
        if (SDL_Surface* surface = sdl_.createRgbSurfaceWithFormatFrom(
                icon.row(0), icon.width(), icon.height(), 32, static_cast<int>(icon.pitch()),
                SDL_PIXELFORMAT_RGBA32)) {
            sdl_.setWindowIcon(window_, surface);
            sdl_.freeSurface(surface);
        }
    }
    options_.icon = nullptr;
    wakeUp_ = std::make_unique<SdlWakeUp>(
        sdl_, sdlWaits_ ? SdlWakeUp::Mode::IntoSdlQueue : SdlWakeUp::Mode::OwnWait);
    if (padsUp_)
        pads_ = std::make_unique<SdlGamepads>(sdl_, [wakeUp = wakeUp_.get()] { wakeUp->wake(); });
    sdl_.startTextInput();
    sdl_.showWindow(window_);
    if (sdl_.getWindowSurface(window_) == nullptr) {
        failure = reason(sdl_, "the window has no surface to draw on");
        close();
        return false;
    }
    show();
    return true;
}

void SdlWindow::upload(const RgbaImage& picture, int firstLine, int lineCount) {
    if (lineCount <= 0) return;
    std::memcpy(picture_.row(firstLine), picture.row(firstLine),
                picture_.pitch() * static_cast<std::size_t>(lineCount));
    if (dirtyFirst_ == dirtyEnd_) {
        dirtyFirst_ = firstLine;
        dirtyEnd_ = firstLine + lineCount;
    } else {
        dirtyFirst_ = std::min(dirtyFirst_, firstLine);
        dirtyEnd_ = std::max(dirtyEnd_, firstLine + lineCount);
    }
}

bool SdlWindow::isOpen() const { return window_ != nullptr && !LostDisplay::lost(); }

void SdlWindow::show() {
    if (!isOpen()) return;
    // The window's surface is made anew after a resize; then everything is drawn again.
    SDL_Surface* surface = sdl_.getWindowSurface(window_);
    if (surface == nullptr) return;
    if (surface != surface_ || surface->w != surfaceWidth_ || surface->h != surfaceHeight_) {
        surface_ = surface;
        surfaceWidth_ = surface->w;
        surfaceHeight_ = surface->h;
        whole_ = true;
    }
    if (!options_.squarePixels) {
        const AspectScaler::Area area = AspectScaler::fit(surface->w, surface->h);
        const int first = whole_ ? 0 : dirtyFirst_;
        const int end = whole_ ? options_.pictureHeight : dirtyEnd_;
        AspectScaler::Rows drawn;
        if (whole_)
            sdl_.fillRect(surface, nullptr, sdl_.mapRgb(surface->format, Black, Black, Black));
        if (end > first && drawFourByThree(*surface, area, first, end, drawn)) {
            if (!options_.dumpPath.empty()) dump(*surface);
            if (whole_) {
                sdl_.updateWindowSurface(window_);
            } else {
                const SDL_Rect rows{area.x, area.y + drawn.first, area.width,
                                    drawn.end - drawn.first};
                sdl_.updateWindowSurfaceRects(window_, &rows, 1);
            }
            trace("shown");
            whole_ = false;
            dirtyFirst_ = dirtyEnd_ = 0;
            return;
        }
        if (end > first) {
            // No four-byte pixels to filter: square ones from here on, drawn whole.
            options_.squarePixels = true;
            whole_ = true;
        }
    }
    const WindowLayout::Placement place =
        WindowLayout::place(options_.pictureWidth, options_.pictureHeight, surface->w, surface->h);
    const int factor = place.width / options_.pictureWidth;
    if (whole_) {
        sdl_.fillRect(surface, nullptr, sdl_.mapRgb(surface->format, Black, Black, Black));
        if (factor >= 1) {
            drawLines(*surface, place.x, place.y, factor, 0, options_.pictureHeight);
        } else if (place.width > 0) {
            // Smaller than the picture itself: SDL's own scaler, its proportions kept.
            if (SDL_Surface* source = sdl_.createRgbSurfaceWithFormatFrom(
                    picture_.row(0), picture_.width(), picture_.height(), 32,
                    static_cast<int>(picture_.pitch()), SDL_PIXELFORMAT_RGBA32)) {
                SDL_Rect target{place.x, place.y, place.width, place.height};
                sdl_.blitScaled(source, nullptr, surface, &target);
                sdl_.freeSurface(source);
            }
        }
        if (!options_.dumpPath.empty()) dump(*surface);
        sdl_.updateWindowSurface(window_);
        trace("shown");
    } else if (dirtyEnd_ > dirtyFirst_ && factor >= 1) {
        drawLines(*surface, place.x, place.y, factor, dirtyFirst_, dirtyEnd_);
        if (!options_.dumpPath.empty()) dump(*surface);
        const SDL_Rect lines{place.x, place.y + dirtyFirst_ * factor, place.width,
                             (dirtyEnd_ - dirtyFirst_) * factor};
        sdl_.updateWindowSurfaceRects(window_, &lines, 1);
        trace("shown");
    } else if (dirtyEnd_ > dirtyFirst_) {
        whole_ = true;
        show();
        return;
    }
    whole_ = false;
    dirtyFirst_ = dirtyEnd_ = 0;
}

bool SdlWindow::drawFourByThree(SDL_Surface& surface, const AspectScaler::Area& area, int first,
                                int end, AspectScaler::Rows& drawn) {
    if (surface.format->BytesPerPixel != RgbaImage::BytesPerPixel || area.width <= 0) return false;
    if (aspect_ == nullptr || aspect_->targetWidth() != area.width ||
        aspect_->targetHeight() != area.height) {
        aspect_ = std::make_unique<AspectScaler>(options_.pictureWidth, options_.pictureHeight,
                                                 area.width, area.height);
    }
    // The filter treats a pixel's four bytes alike, so it works on the surface's own layout.
    if (sdl_.convertPixels(options_.pictureWidth, end - first, SDL_PIXELFORMAT_RGBA32,
                           picture_.row(first), static_cast<int>(picture_.pitch()),
                           surface.format->format, converted_.row(first),
                           static_cast<int>(converted_.pitch())) != 0) {
        return false;
    }
    drawn = first == 0 && end == options_.pictureHeight ? AspectScaler::Rows{0, area.height}
                                                        : aspect_->reach(first, end);
    auto* origin = static_cast<std::uint8_t*>(surface.pixels) +
                   static_cast<std::ptrdiff_t>(area.y) * surface.pitch +
                   static_cast<std::ptrdiff_t>(area.x) * RgbaImage::BytesPerPixel;
    aspect_->scaleRows(converted_, drawn, origin, surface.pitch);
    return true;
}

void SdlWindow::drawLines(SDL_Surface& surface, int x, int y, int factor, int first, int end) {
    const int bytes = surface.format->BytesPerPixel;
    const auto width = static_cast<std::size_t>(options_.pictureWidth);
    line_.resize(width * static_cast<std::size_t>(bytes));
    auto* pixels = static_cast<std::uint8_t*>(surface.pixels);
    for (int line = first; line < end; ++line) {
        sdl_.convertPixels(options_.pictureWidth, 1, SDL_PIXELFORMAT_RGBA32, picture_.row(line),
                           static_cast<int>(picture_.pitch()), surface.format->format, line_.data(),
                           static_cast<int>(line_.size()));
        std::uint8_t* target = pixels +
                               static_cast<std::ptrdiff_t>(y + line * factor) * surface.pitch +
                               static_cast<std::ptrdiff_t>(x) * bytes;
        // Each pixel widened to the factor, then the enlarged line copied down to fill its rows.
        for (std::size_t pixel = 0; pixel < width; ++pixel) {
            const std::uint8_t* from = line_.data() + pixel * static_cast<std::size_t>(bytes);
            for (int copy = 0; copy < factor; ++copy) {
                std::memcpy(target + (pixel * static_cast<std::size_t>(factor) +
                                      static_cast<std::size_t>(copy)) *
                                         static_cast<std::size_t>(bytes),
                            from, static_cast<std::size_t>(bytes));
            }
        }
        for (int copy = 1; copy < factor; ++copy) {
            std::memcpy(target + static_cast<std::ptrdiff_t>(copy) * surface.pitch, target,
                        width * static_cast<std::size_t>(factor * bytes));
        }
    }
}

// What the window shows, read back from its surface, as a PAM image of RGBA pixels (netpbm's plain
// header and the bytes as they stand), written whole under a temporary name first so that a
// reader never meets half a file.
void SdlWindow::dump(const SDL_Surface& surface) {
    RgbaImage shown(surface.w, surface.h);
    if (sdl_.convertPixels(surface.w, surface.h, surface.format->format, surface.pixels,
                           surface.pitch, SDL_PIXELFORMAT_RGBA32, shown.row(0),
                           static_cast<int>(shown.pitch())) != 0) {
        return;
    }
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            Rgba colour = shown.pixel(x, y);
            colour.alpha = Opaque;
            shown.setPixel(x, y, colour);
        }
    }
    const std::string header = "P7\nWIDTH " + std::to_string(surface.w) + "\nHEIGHT " +
                               std::to_string(surface.h) +
                               "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    const std::string part = options_.dumpPath + PartSuffix;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(header.data(), static_cast<std::streamsize>(header.size()));
        out.write(
            reinterpret_cast<const char*>(shown.bytes()),
            static_cast<std::streamsize>(shown.pitch() * static_cast<std::size_t>(shown.height())));
        if (!out) return;
    }
    std::rename(part.c_str(), options_.dumpPath.c_str());
}

void SdlWindow::trace(const char* what) {
    if (trace_ == nullptr) return;
    std::fprintf(trace_, "%s %lld\n", what, static_cast<long long>(nowNs()));
    std::fflush(trace_);
}

bool SdlWindow::pollEvent(SDL_Event& event) {
    if (!videoUp_ || LostDisplay::lost()) return false;
    lookAtPads();
    if (sdl_.pollEvent(&event) != 1) return false;
    taken(event);
    return true;
}

void SdlWindow::taken(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN || event.type == SDL_CONTROLLERBUTTONDOWN) trace("key");
    if (pads_ != nullptr) pads_->taken(event);
}

void SdlWindow::lookAtPads() {
    if (pads_ != nullptr) pads_->look();
}

bool SdlWindow::padsUnwatched() const { return pads_ != nullptr && pads_->unwatched(); }

bool SdlWindow::waitEvent(SDL_Event& event, std::int64_t timeoutNs) {
    if (!videoUp_ || LostDisplay::lost()) return false;
    if (!sdlWaits_) return waitOwnEvent(event, timeoutNs);
    const std::int64_t deadline = timeoutNs == Never ? Never : nowNs() + timeoutNs;
    for (;;) {
        std::int64_t sleep =
            deadline == Never ? Never : std::max<std::int64_t>(deadline - nowNs(), 0);
        if (padsUnwatched()) sleep = std::min(sleep, InputLookNs);
        int timeoutMs = -1;
        if (sleep != Never) {
            const std::int64_t ms = (sleep + NsPerMs - 1) / NsPerMs;
            timeoutMs = ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
        }
        if (timeoutMs == 0) return pollEvent(event);
        lookAtPads();
        if (sdl_.waitEventTimeout(&event, timeoutMs) == 1) {
            taken(event);
            return true;
        }
        if (deadline != Never && nowNs() >= deadline) return false;
        if (!padsUnwatched() || LostDisplay::lost()) return false;
    }
}

bool SdlWindow::waitOwnEvent(SDL_Event& event, std::int64_t timeoutNs) {
    const std::int64_t deadline = timeoutNs == Never ? Never : nowNs() + timeoutNs;
    for (;;) {
        if (pollEvent(event)) return true;
        std::int64_t sleep = Never;
        if (deadline != Never) {
            sleep = deadline - nowNs();
            if (sleep <= 0) return false;
        }
        if (readsInput_ || padsUnwatched()) sleep = std::min(sleep, InputLookNs);
        // Woken by a signal or a pad: the caller looks for what it brought.
        if (wakeUp_ == nullptr || wakeUp_->wait(sleep)) return false;
    }
}

std::int64_t SdlWindow::nowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * NanosecondsPerSecond + now.tv_nsec;
}

void SdlWindow::toggleFullScreen() {
    if (!isOpen()) return;
    const bool full = (sdl_.getWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    sdl_.setWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlWindow::showPointer(bool shown) {
    if (!isOpen() || shown == pointerShown_) return;
    sdl_.showCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    pointerShown_ = shown;
}

void SdlWindow::close() {
    if (LostDisplay::lost()) {
        if (wakeUp_ != nullptr) leftWithTheDisplay = wakeUp_.release();
        window_ = nullptr;
        surface_ = nullptr;
        videoUp_ = false;
        return;
    }
    // No event is pushed once the video is down; the watcher wakes through the wake-up.
    pads_.reset();
    wakeUp_.reset();
    if (window_ != nullptr) sdl_.stopTextInput();
    if (window_ != nullptr) sdl_.destroyWindow(window_);
    window_ = nullptr;
    surface_ = nullptr;
    if (videoUp_) {
        const std::lock_guard lock(SdlLibrary::lifecycle());
        // The game controllers' end closes the gamepads still open.
        if (padsUp_) sdl_.quitSubSystem(SDL_INIT_GAMECONTROLLER);
        padsUp_ = false;
        sdl_.quitSubSystem(SDL_INIT_VIDEO);
        // Whoever stops the last of SDL quits it, as the sound does: that frees its hints, its
        // device lists and its link to the desktop's message bus.
        if (sdl_.wasInit(SDL_INIT_EVERYTHING) == 0) sdl_.quit();
    }
    videoUp_ = false;
}
