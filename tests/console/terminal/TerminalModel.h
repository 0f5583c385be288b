#pragma once
// A strict model of the terminal the presenter writes to, for the presenter's tests: it understands
// exactly the sequences a presenter may send (absolute and relative moves, the saved cursor,
// colours, clear and erase, cursor visibility, and on an ASCII terminal the choice of the DEC
// line-drawing set) with automatic margins off, and records as an error anything else: a raw
// control byte, an unknown sequence, a glyph written in the terminal's default colours, colours
// set to what they already are, a move that would scroll, any use of the column after a glyph of
// ambiguous width (or one written in the last column) before it has been set again, and on an
// ASCII terminal any byte outside 7-bit ASCII.
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/ScreenGrid.h"
#include "console/Terminal.h"

// Where a grid stands in the terminal: the rows and the columns before its first cell.
struct GridPlace {
    int rows = 0;
    int columns = 0;
};

class TerminalModel {
  public:
    struct ModelCell {
        char32_t glyph = U'?';
        int attribute = -1;  // -1: never written, or erased, with explicit colours
    };

    explicit TerminalModel(TerminalSize size, bool ambiguousWide = false,
                           TerminalCharset charset = TerminalCharset::Utf8);

    void feed(const std::string& bytes);

    const ModelCell& at(int row, int column) const {
        return cells_[(row - 1) * size_.columns + (column - 1)];
    }
    // Every cell of the grid that the terminal can show, glyph and colours, as the terminal has it
    // at the grid's place.
    void expectShows(const ScreenGrid& grid, GridPlace place = {}) const;
    // Every cell outside the grid's place is blank, as an erase left it.
    void expectNothingBeside(GridPlace place) const;
    // Every cell blank in the terminal's own colours.
    void expectErasedInOwnColours() const;
    // True when the colours now set are the terminal's own.
    bool ownColours() const { return pen() == -1 && !blink_; }
    // The text of one row, as far as it is ASCII.
    std::string rowText(int row) const;
    // What a cell with this code shows on this model's terminal.
    char32_t glyphOf(std::uint8_t code) const;

    int row = 1;
    int column = 1;
    bool columnInDoubt = false;
    bool cursorVisible = true;
    bool lineDrawing = false;
    std::vector<std::string> errors;
    // Counts of the last feed.
    int glyphsWritten = 0;
    int moves = 0;
    int colourChanges = 0;
    int erases = 0;
    int setSwitches = 0;
    // The cells written by the last feed, as (row, column).
    std::set<std::pair<int, int>> written;

  private:
    struct Saved {
        int row, column;
        bool columnInDoubt;
        int foreground, background;
        bool blink;
    };

    std::size_t escape(const std::string& bytes, std::size_t i);
    std::size_t sequence(const std::string& bytes, std::size_t i);
    void colours(const std::vector<int>& params);
    std::size_t glyph(const std::string& bytes, std::size_t i);
    int pen() const;
    static int pcOf(int ansi);

    TerminalSize size_;
    bool ambiguousWide_;
    TerminalCharset charset_;
    std::vector<ModelCell> cells_;
    std::optional<Saved> saved_;
    bool coloursSetThisFeed_ = false;
    bool repeatBeforeClear_ = false;
    bool clearedThisFeed_ = false;
    int foreground_ = -1;
    int background_ = -1;
    bool blink_ = false;
};
