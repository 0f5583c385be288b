#include "console/host/sdl/SdlWindow.h"

#include <pthread.h>
#include <signal.h>

#include <climits>
#include <cstdio>
#include <fstream>

#include "console/host/sdl/SdlLibrary.h"
#include "console/host/sdl/SdlWakeUp.h"
#include "console/host/sdl/WindowLayout.h"
#include "console/raster/ImageScaler.h"

namespace {
constexpr std::int64_t NsPerMs = 1'000'000;
// The smallest window a player can drag it to: the picture at a quarter of its size.
constexpr int MinimumShrink = 4;
constexpr Uint8 Black = 0;
constexpr Uint8 Opaque = 0xFF;
constexpr const char* PartSuffix = ".part";

void discardLog(void*, int, SDL_LogPriority, const char*) {}

// Holds off every signal on this thread while SDL starts, so that any thread SDL or its drivers
// start leaves the signals to the program's thread, as the sound's threads do.
class SignalsHeld {
  public:
    SignalsHeld() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &previous_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t previous_;
};

std::string reason(const SdlLibrary& sdl, const char* what) {
    const char* error = sdl.getError();
    return std::string(what) +
           (error != nullptr && *error != '\0' ? ": " + std::string(error) : "");
}
}  // namespace

SdlWindow::SdlWindow(const SdlLibrary& sdl, const Options& options)
    : sdl_(sdl), options_(options) {}

SdlWindow::~SdlWindow() { close(); }

std::unique_ptr<SdlWindow> SdlWindow::open(const Options& options, std::string& failure) {
    const SdlLibrary* sdl = SdlLibrary::load();
    if (sdl == nullptr) {
        failure = "the SDL2 library (libSDL2-2.0.so.0) cannot be loaded";
        return nullptr;
    }
    std::unique_ptr<SdlWindow> window(new SdlWindow(*sdl, options));
    const SignalsHeld held;
    if (!window->create(failure)) return nullptr;
    return window;
}

bool SdlWindow::create(std::string& failure) {
    sdl_.logSetOutputFunction(&discardLog, nullptr);
    // Ctrl-C and the end requests stay the host's signals; a windowed game leaves the desktop's
    // compositor and screen saver alone and is not minimised when it loses the focus.
    sdl_.setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl_.setHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    sdl_.setHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    sdl_.setHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Every pixel of the font an equal square, never smoothed; a present never waits for the
    // display's refresh, which would hold up the program's thread.
    sdl_.setHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    sdl_.setHint(SDL_HINT_RENDER_VSYNC, "0");
    if (sdl_.initSubSystem(SDL_INIT_VIDEO) != 0) {
        failure = reason(sdl_, "no display to open a window on");
        return false;
    }
    videoUp_ = true;

    int factor = 1;
    SDL_Rect room{};
    if (sdl_.getDisplayUsableBounds(0, &room) == 0) {
        factor = ImageScaler::fittingFactor(options_.pictureWidth, options_.pictureHeight, room.w,
                                            room.h);
    }
    window_ =
        sdl_.createWindow(options_.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                          options_.pictureWidth * factor, options_.pictureHeight * factor,
                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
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
    renderer_ = sdl_.createRenderer(window_, -1, 0);
    if (renderer_ == nullptr) {
        failure = reason(sdl_, "the window has no renderer");
        close();
        return false;
    }
    renewTexture();
    if (texture_ == nullptr) {
        failure = reason(sdl_, "the window's picture cannot be made");
        close();
        return false;
    }
    wakeUp_ = std::make_unique<SdlWakeUp>(sdl_);
    sdl_.startTextInput();
    // Shown only now: a renderer may have to make the window anew for the visual it draws with,
    // and the player is to see one window, black from the start.
    sdl_.showWindow(window_);
    show();
    return true;
}

void SdlWindow::renewTexture() {
    if (renderer_ == nullptr) return;
    if (texture_ != nullptr) sdl_.destroyTexture(texture_);
    texture_ = sdl_.createTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                  options_.pictureWidth, options_.pictureHeight);
    if (texture_ == nullptr) return;
    // A new texture holds whatever the driver left in it: black until the picture comes.
    const RgbaImage black(options_.pictureWidth, options_.pictureHeight, Rgba{});
    upload(black, 0, options_.pictureHeight);
}

void SdlWindow::upload(const RgbaImage& picture, int firstLine, int lineCount) {
    if (texture_ == nullptr || lineCount <= 0) return;
    const SDL_Rect lines{0, firstLine, options_.pictureWidth, lineCount};
    sdl_.updateTexture(texture_, &lines, picture.bytes(firstLine),
                       static_cast<int>(picture.pitch()));
}

void SdlWindow::show() {
    if (renderer_ == nullptr) return;
    int width = 0;
    int height = 0;
    if (sdl_.getRendererOutputSize(renderer_, &width, &height) != 0) return;
    const WindowLayout::Placement place =
        WindowLayout::place(options_.pictureWidth, options_.pictureHeight, width, height);
    sdl_.setRenderDrawColor(renderer_, Black, Black, Black, Opaque);
    sdl_.renderClear(renderer_);
    if (texture_ != nullptr && place.width > 0) {
        const SDL_Rect target{place.x, place.y, place.width, place.height};
        sdl_.renderCopy(renderer_, texture_, nullptr, &target);
    }
    if (!options_.dumpPath.empty()) dump();
    sdl_.renderPresent(renderer_);
}

// What the renderer drew, read back before it is presented (the buffer's content after a present
// is undefined), as a PAM image of RGBA pixels (netpbm's plain header and the bytes as they
// stand), written whole under a temporary name first so that a reader never meets half a file.
void SdlWindow::dump() {
    int width = 0;
    int height = 0;
    if (sdl_.getRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0)
        return;
    RgbaImage picture(width, height);
    if (sdl_.renderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, picture.row(0),
                              static_cast<int>(picture.pitch())) != 0) {
        return;
    }
    const std::string header = "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " +
                               std::to_string(height) +
                               "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    const std::string part = options_.dumpPath + PartSuffix;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(header.data(), static_cast<std::streamsize>(header.size()));
        out.write(reinterpret_cast<const char*>(picture.bytes()),
                  static_cast<std::streamsize>(picture.pitch() * static_cast<std::size_t>(height)));
        if (!out) return;
    }
    std::rename(part.c_str(), options_.dumpPath.c_str());
}

bool SdlWindow::pollEvent(SDL_Event& event) { return videoUp_ && sdl_.pollEvent(&event) == 1; }

bool SdlWindow::waitEvent(SDL_Event& event, std::int64_t timeoutNs) {
    if (!videoUp_) return false;
    int timeoutMs = -1;
    if (timeoutNs >= 0) {
        const std::int64_t ms = (timeoutNs + NsPerMs - 1) / NsPerMs;
        timeoutMs = ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
    }
    if (timeoutMs == 0) return pollEvent(event);
    return sdl_.waitEventTimeout(&event, timeoutMs) == 1;
}

void SdlWindow::toggleFullScreen() {
    if (window_ == nullptr) return;
    const bool full = (sdl_.getWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    sdl_.setWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlWindow::showPointer(bool shown) {
    if (window_ == nullptr || shown == pointerShown_) return;
    sdl_.showCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    pointerShown_ = shown;
}

void SdlWindow::close() {
    // No event is pushed once the video is down.
    wakeUp_.reset();
    if (window_ != nullptr) sdl_.stopTextInput();
    if (texture_ != nullptr) sdl_.destroyTexture(texture_);
    texture_ = nullptr;
    if (renderer_ != nullptr) sdl_.destroyRenderer(renderer_);
    renderer_ = nullptr;
    if (window_ != nullptr) sdl_.destroyWindow(window_);
    window_ = nullptr;
    if (videoUp_) sdl_.quitSubSystem(SDL_INIT_VIDEO);
    videoUp_ = false;
}
