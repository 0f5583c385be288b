#pragma once
// Turns the screen's grid and cursor into the bytes that bring a terminal up to date: only the
// cells that changed since the last frame, every code as its glyph, colours always explicit. It
// keeps what the terminal shows; the Terminal carries the bytes and the TextScreen owns the grid.
#include <cstdint>
#include <optional>
#include <string>

#include "console/ScreenGrid.h"
#include "console/Terminal.h"

class Presenter {
  public:
    struct Frame {
        std::string bytes;  // empty when the terminal needs nothing
        bool changed;       // the grid or the cursor differ from those of the previous frame
    };

    // The bytes from the last frame to this one; the first frame (and the one after a redraw
    // request) clears the terminal and sends every cell. A terminal smaller than the grid gets a
    // notice asking for a larger window instead, once, and the whole grid when it has grown.
    Frame frame(const ScreenGrid& grid, const Cursor& cursor, TerminalSize size);
    // The next frame sends the whole grid again (the terminal lost what it showed).
    void requestRedraw();
    // The last frame: what changed, then the terminal's cursor at column 1 of the row below the
    // last one holding text (never scrolling), shown or hidden as the cursor says, and the colours
    // reset.
    std::string finish(const ScreenGrid& grid, const Cursor& cursor, TerminalSize size);

  private:
    static bool fits(TerminalSize size);
    void drawCells(std::string& out, const ScreenGrid& grid, TerminalSize size);
    void clearTerminal(std::string& out);
    void showNotice(std::string& out, TerminalSize size);
    void putCursor(std::string& out, const Cursor& cursor, TerminalSize size);
    void moveTo(std::string& out, int row, int column);
    void setAttribute(std::string& out, std::uint8_t attribute);
    void setCursorShown(std::string& out, bool shown);
    void remember(const ScreenGrid& grid, const Cursor& cursor);

    // What the terminal shows of the grid, valid while gridShown_.
    ScreenGrid shown_;
    bool gridShown_ = false;
    std::optional<TerminalSize> noticeShownAt_;

    // The terminal's own state as the bytes sent so far left it; unknown ones are set explicitly.
    std::optional<std::uint8_t> attribute_;
    std::optional<bool> cursorShown_;
    bool positionKnown_ = false;
    int row_ = 1;
    int column_ = 1;

    // What the previous frame was given, to tell whether anything changed.
    std::optional<ScreenGrid> lastGrid_;
    Cursor lastCursor_;
};
