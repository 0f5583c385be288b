#pragma once
// The game's binary run for its window, not in a terminal: started in a scratch directory with only
// the three standard descriptors (input from /dev/null, output and error into files there), with
// the variables a test sets over its own and DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER cleared
// unless it sets them; its end waited for. What the window shows is read by GameWindow (an X
// display) or from the picture the window writes (SDL's offscreen driver).
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/raster/RgbaImage.h"

class WindowSession {
  public:
    using Clock = std::chrono::steady_clock;
    // Generous, so that a loaded machine under the sanitizers still passes; never a measure of
    // speed.
    static constexpr std::chrono::milliseconds DefaultTimeout{20000};
    // The file, in the working directory, that the window writes its pictures to when told to.
    static constexpr const char* PictureFile = "window.pam";

    struct Options {
        std::filesystem::path workingDirectory;
        std::vector<std::string> arguments;
        std::vector<std::pair<std::string, std::string>> environment;
    };

    // The variables that put the window on SDL's offscreen driver, writing every picture to
    // PictureFile in the directory.
    static std::vector<std::pair<std::string, std::string>> offscreen(
        const std::filesystem::path& directory);

    // Starts the program; throws when it cannot be started.
    explicit WindowSession(Options options);
    // Kills the program if it still runs.
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    void signal(int number);
    // The wait status once the program has ended; none at the timeout.
    std::optional<int> waitExit(std::chrono::milliseconds timeout = DefaultTimeout);
    std::string standardOutput() const;
    std::string standardError() const;

    // The last picture the window wrote, on the offscreen driver; none before the first.
    std::optional<RgbaImage> picture() const;
    // Waits until the written picture satisfies the condition; false at the timeout or when the
    // program ended first.
    bool waitForPicture(const std::function<bool(const RgbaImage&)>& condition,
                        std::chrono::milliseconds timeout = DefaultTimeout);

  private:
    std::filesystem::path directory_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Waits for a condition, looking again every few milliseconds; false at the timeout.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds timeout = WindowSession::DefaultTimeout);
