#pragma once
// The window bench's own connection to the X display: finds the game's window by its process id,
// compares its pixels with a picture converted once into the server's own pixel format, presses
// keys through the XTEST extension, as a keyboard's would, and hears of every change of the
// window's pixels through the DAMAGE extension, so that it need not look again and again. Xlib
// stays in its source: its names clash with the console's.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "console/raster/RgbaImage.h"

// NOLINTNEXTLINE(bugprone-reserved-identifier): Xlib names its display struct so.
typedef struct _XDisplay Display;

class WindowProbe {
  public:
    using Clock = std::chrono::steady_clock;

    // Ends the program with a message when the display or the XTEST library cannot be had.
    explicit WindowProbe(const std::string& display);
    ~WindowProbe();
    WindowProbe(const WindowProbe&) = delete;
    WindowProbe& operator=(const WindowProbe&) = delete;

    // The mapped window of the process, or 0.
    unsigned long windowOf(pid_t pid);
    // The picture's pixels as the server holds them.
    std::vector<std::uint32_t> serverPixels(const RgbaImage& picture);
    // True when the window's pixels at x, y, as wide and high as given, equal the expected ones.
    bool matches(unsigned long window, int x, int y, int width, int height,
                 const std::vector<std::uint32_t>& expected);
    void focus(unsigned long window);
    // Presses and releases the key named as X names it ("Left", "space"); returns the instant
    // just before the press went to the server.
    Clock::time_point press(const char* key);
    // From now on the server reports every change of the window's pixels (the DAMAGE extension).
    void watch(unsigned long window);
    // Waits, without spinning, until the server reports a change of the watched window or the
    // deadline passes; false at the deadline.
    bool waitForChange(Clock::time_point deadline);

  private:
    using FakeKeyEvent = int (*)(Display*, unsigned int, int, unsigned long);
    using DamageQuery = int (*)(Display*, int*, int*);
    using DamageCreate = unsigned long (*)(Display*, unsigned long, int);

    Display* display_;
    unsigned long pidAtom_;
    FakeKeyEvent fakeKey_;
    DamageQuery damageQuery_;
    DamageCreate damageCreate_;
    int damageEvent_ = -1;
};
