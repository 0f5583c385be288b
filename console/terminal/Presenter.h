#pragma once
// Turns the screen's grid and cursor into the bytes that bring a terminal up to date: only the
// cells that changed since the last frame, every code as its glyph in the terminal's character set,
// colours always explicit, in the fewest bytes it finds, the grid centred in a larger terminal. It
// keeps what the terminal shows and where its cursor stands; the Terminal carries the bytes, the
// TextScreen owns the grid and MoveSearch finds the cheapest moves.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/ScreenGrid.h"
#include "console/Terminal.h"

class Presenter {
  public:
    struct Frame {
        std::string bytes;  // empty when the terminal needs nothing
        bool changed;       // the grid or the cursor differ from those of the previous frame
    };

    explicit Presenter(TerminalCharset charset = TerminalCharset::Utf8);

    // The bytes from the last frame to this one. The first frame (and the one after a redraw
    // request or a change of the terminal's size) clears the terminal and sends every cell that
    // is not blank; a frame that leaves the grid blank, or that costs fewer bytes so, erases the
    // terminal and draws on it afresh. A terminal of fewer than 80 columns, or of fewer than 25
    // rows while row 25 shows anything (24 rows otherwise), gets a notice asking for a larger
    // window instead, once, centred in it, and the whole grid when it has grown.
    Frame frame(const ScreenGrid& grid, const Cursor& cursor, TerminalSize size);
    // The next frame sends the whole grid again (the terminal lost what it showed).
    void requestRedraw();
    // The last frame: what changed, then the terminal's cursor at column 1 of the terminal's row
    // below the grid's last one holding text (never past the terminal's last row, never
    // scrolling), shown or hidden as the cursor says, and the terminal's own colours and character
    // set back. A grid that shows nothing is erased in the terminal's own colours instead, and the
    // cursor goes to the grid cursor's row counted from the terminal's top, as after the shell's
    // own clear.
    std::string finish(const ScreenGrid& grid, const Cursor& cursor, TerminalSize size);

  private:
    // Where the grid stands in a terminal of this size: the rows and the columns before its first
    // cell. The grid is centred, an odd spare row left below it and an odd spare column on its
    // right; a terminal with no room to spare has none before it.
    struct Origin {
        int rows;
        int columns;
    };
    static Origin originIn(TerminalSize size);

    // The terminal's cursor and colours as the bytes sent so far left them; what is unknown is set
    // explicitly. After a glyph of ambiguous width the row is still known (automatic margins are
    // off, so writing never changes it) but the column is not.
    struct TerminalCursor {
        std::optional<int> row;
        std::optional<int> column;  // known only with the row
        std::optional<std::uint8_t> attribute;
    };
    // The one cursor position, with its colours, that the terminal keeps saved for us.
    struct SavedCursor {
        int row;
        int column;
        std::uint8_t attribute;
        bool operator==(const SavedCursor&) const = default;
    };
    // Cells side by side on a row, written without a move between them: the changed ones and the
    // blank ones among them. Only the last may be of ambiguous width, since the cell after such a
    // glyph is positioned explicitly.
    struct Run {
        int row;
        int column;
        int length;
    };
    // Whether a frame that ends on a glyph of ambiguous width saves its place in the terminal.
    enum class SaveLast : bool { No, Yes };
    // The terminal and the grid's height for which the notice stands.
    struct NoticeShown {
        TerminalSize size;
        int rows;
        bool operator==(const NoticeShown&) const;
    };

    static int rowsNeeded(const ScreenGrid& grid);
    // Takes the terminal's size for this frame; a new one has the whole grid drawn again, at the
    // place it has in the new size.
    void takeSize(TerminalSize size);
    static bool fits(TerminalSize size, const ScreenGrid& grid);
    bool looksSame(const Cell& a, const Cell& b) const { return look(a) == look(b); }
    std::uint32_t look(const Cell& cell) const;
    bool ambiguous(std::uint8_t code) const;

    void drawGrid(std::string& out, const ScreenGrid& grid, SaveLast save);
    void drawCells(std::string& out, const ScreenGrid& grid, SaveLast save);
    std::vector<Run> changedRuns(const ScreenGrid& grid) const;
    // The grid's rows and columns that the terminal shows.
    int shownRows() const;
    int shownColumns() const;
    // The terminal's row and column of a grid's cell.
    int terminalRow(int row) const { return origin_.rows + row; }
    int terminalColumn(int column) const { return origin_.columns + column; }
    std::string approach(const TerminalCursor& from, int row, int column,
                         std::uint8_t attribute) const;
    TerminalCursor cursorAfter(const Run& run, const ScreenGrid& grid) const;
    void writeRun(std::string& out, const Run& run, const ScreenGrid& grid, SaveLast save);
    void appendGlyph(std::string& out, std::uint8_t code);
    void appendText(std::string& out, const std::string& text);
    void useLineDrawing(std::string& out, bool lineDrawing);
    void clearTerminal(std::string& out);
    void eraseGrid(std::string& out);
    void showNotice(std::string& out, int rows);
    void putCursor(std::string& out, const Cursor& cursor);
    void moveTo(std::string& out, int row, int column);
    void setAttribute(std::string& out, std::uint8_t attribute);
    void setCursorShown(std::string& out, bool shown);
    void remember(const ScreenGrid& grid, const Cursor& cursor);

    TerminalCharset charset_;
    // What each code looks like on this terminal: codes that look alike need not be rewritten.
    std::array<std::uint32_t, 256> looks_{};

    // What the terminal shows of the grid, valid while gridShown_.
    ScreenGrid shown_;
    bool gridShown_ = false;
    std::optional<NoticeShown> noticeShown_;

    // The terminal's size at the last frame (none before the first), and where the grid stands in
    // it.
    TerminalSize size_{0, 0};
    Origin origin_{};

    // The terminal's own state as the bytes sent so far left it, in the terminal's rows and
    // columns.
    TerminalCursor cursor_;
    std::optional<SavedCursor> saved_;
    std::optional<bool> cursorShown_;
    std::optional<bool> lineDrawing_;  // the DEC set in use; only the ASCII terminal switches it

    // What the previous frame was given, to tell whether anything changed.
    std::optional<ScreenGrid> lastGrid_;
    Cursor lastCursor_;
};
