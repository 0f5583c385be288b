#pragma once
// The game's window on SDL's video: the window with its title and icon, a renderer, and one
// streaming texture that holds the text-mode picture, shown enlarged and centred on black as
// WindowLayout places it. It owns SDL's video subsystem while it is open and the wait for SDL's
// events; what the picture shows and what the events mean are its callers'.
#include <cstdint>
#include <memory>
#include <string>

#include "console/host/sdl/WindowEvents.h"
#include "console/raster/RgbaImage.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
struct SdlLibrary;
class SdlWakeUp;

class SdlWindow final : public WindowEvents {
  public:
    struct Options {
        std::string title;
        int pictureWidth = 0;
        int pictureHeight = 0;
        const RgbaImage* icon = nullptr;  // none: the desktop's own
        // Not empty: every picture shown is also written there as a PAM image of RGBA pixels,
        // replaced whole each time.
        std::string dumpPath;
    };

    // Loads SDL, brings up its video with SDL's own signal handlers off, and opens the window at
    // the largest whole factor that fits the display, black, taking text input; nullptr with
    // SDL's reason in failure when any of it cannot be had.
    static std::unique_ptr<SdlWindow> open(const Options& options, std::string& failure);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Copies lines firstLine .. firstLine+lineCount-1 of the picture, which measures the options'
    // size, into the texture.
    void upload(const RgbaImage& picture, int firstLine, int lineCount);
    // Draws the texture into the window as the layout places it, on black, and presents it.
    void show();
    // A fresh texture, after the renderer lost its own; its picture is the caller's to upload.
    void renewTexture();

    bool pollEvent(SDL_Event& event) override;
    // The timeout is rounded up to SDL's milliseconds; a signal cuts the wait short through
    // SdlWakeUp.
    bool waitEvent(SDL_Event& event, std::int64_t timeoutNs) override;
    void toggleFullScreen() override;
    void showPointer(bool shown) override;

    // The window closed and SDL's video given back; nothing of the window works afterwards. Safe
    // to run twice.
    void close();
    bool isOpen() const { return window_ != nullptr; }

  private:
    SdlWindow(const SdlLibrary& sdl, const Options& options);
    bool create(std::string& failure);
    void dump();

    const SdlLibrary& sdl_;
    Options options_;
    bool videoUp_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::unique_ptr<SdlWakeUp> wakeUp_;
    bool pointerShown_ = true;
};
