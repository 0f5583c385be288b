#pragma once
// The character-cell screen the game draws on and reads back: the grid, the one cursor, and the
// rules of where text lands (wrap, line step, scrolling of rows 1 to 24, tab stops, clear). It
// knows no terminal; the display shows its grid.
#include <cstdint>
#include <functional>
#include <string_view>

#include "console/ScreenGrid.h"

class TextScreen {
  public:
    // A blank screen as after clear(), the cursor hidden at row 1, column 1.
    TextScreen();

    // Rows 1 to 24 become spaces, row 25 code 0, all in attribute 0x07; the cursor goes to 1,1.
    void clear();
    // Moves the cursor; every argument must lie in 0..255, the row in 1..25 and the column
    // in 1..80, else "Illegal function call" with nothing changed.
    void locate(std::int16_t row, std::int16_t column);
    // As above; cursorVisible 0 hides the cursor, any other value shows it.
    void locate(std::int16_t row, std::int16_t column, std::int16_t cursorVisible);
    // Writes the text at the cursor by the character rule, after the fit test; endLine adds a
    // line step.
    void print(std::string_view text, bool endLine);
    // Writes spaces up to the target column ((n-1) mod 80)+1, or 1 for n <= 0; a line step first
    // when the cursor stands right of it. Never fails.
    void tab(std::int16_t column);
    // The code of one cell; a row or column outside 0..255, a row above 25 or a column above 80 is
    // "Illegal function call"; so is row 0 or column 0, which name no cell.
    std::uint8_t cellAt(std::int16_t row, std::int16_t column) const;

    // One byte through the character rule, with no fit test (the fatal report writes this way).
    void writeByte(std::uint8_t code);
    // Fills row 25 with code 0 in attribute 0x07, the cursor left where it was (the hidden legend).
    void blankLegendRow();
    // What the bell (code 7) does; nothing until a sound is attached.
    void setBell(std::function<void()> bell);

    const ScreenGrid& grid() const { return grid_; }
    const Cursor& cursor() const { return cursor_; }
    // Shows or hides the cursor without moving it (the end sequence shows it).
    void setCursorVisible(bool visible) { cursor_.visible = visible; }

  private:
    void lineStep();
    void scrollUp();
    void advance();

    ScreenGrid grid_;
    Cursor cursor_;
    std::function<void()> bell_;
};
