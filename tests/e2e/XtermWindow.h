#pragma once
// A real xterm on a test's X display that shows whatever bytes the test writes to its terminal,
// read back as the pixels of its window. The program in it only holds its terminal open; the test
// writes to the terminal's device itself, so it knows exactly which bytes the window was given.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tests/e2e/XServer.h"

class XtermWindow {
  public:
    // The pixels of a window as xwd captures them, row after row.
    struct Image {
        int width = 0;
        int height = 0;
        int bytesPerPixel = 0;
        int bytesPerLine = 0;
        std::string pixels;
    };

    // An xterm of this many rows and columns in DejaVu Sans Mono of this size, its top left corner
    // at x, y, reading UTF-8; its terminal's name is left in `folder`. It returns once the xterm
    // has drawn its window for the first time, unfocused, so that every byte written afterwards is
    // drawn as it comes and never redrawn from the xterm's cells. Throws when the window does not
    // come up in time.
    XtermWindow(XServer& server, const std::filesystem::path& folder, int fontSize, int rows,
                int columns, int x, int y);
    ~XtermWindow();
    XtermWindow(const XtermWindow&) = delete;
    XtermWindow& operator=(const XtermWindow&) = delete;

    // Writes the bytes to the terminal the xterm shows.
    void write(std::string_view bytes);
    // The window's pixels now; empty while the window cannot be captured (not yet mapped).
    std::optional<Image> capture();

  private:
    void awaitFirstDrawing();
    // Reads the terminal's input (what the xterm sends) until it holds `answer`; throws at the
    // timeout.
    void awaitAnswer(std::string_view answer, const char* what);

    XServer& server_;
    int terminal_ = -1;
    std::string windowId_;
};

// Where two captures differ, pixel for pixel: empty when they are the same.
std::string imageDifference(const XtermWindow::Image& expected, const XtermWindow::Image& actual);
