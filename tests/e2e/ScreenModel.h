#pragma once
// The 80x25 text screen as its writing rules leave it, kept by a test to say what the terminal
// must show after the game's prints: wrapping, line steps, scrolling of rows 1 to 24, tabs and the
// control codes. It is written from the rules, independently of the console's own screen.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ScreenModel {
  public:
    static constexpr int Rows = 25;
    static constexpr int Columns = 80;

    ScreenModel() { clear(); }

    // Rows 1 to 24 become spaces, row 25 code 0; the cursor goes to row 1, column 1.
    void clear();
    void locate(int row, int column);
    // The text through the character rule, after the fit test; with endLine one line step.
    void print(std::string_view text, bool endLine);
    // Spaces up to the column, after a line step when the cursor stands right of it.
    void tab(int column);

    std::uint8_t at(int row, int column) const { return cells_[row - 1][column - 1]; }
    void set(int row, int column, std::uint8_t code) { cells_[row - 1][column - 1] = code; }
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }
    int bells() const { return bells_; }

    // Each row's codes as a terminal shows them: code 0 is drawn as, and reads back as, a space.
    std::vector<std::string> shown() const;

  private:
    void writeCode(std::uint8_t code);
    void lineStep();
    void advance();

    std::array<std::array<std::uint8_t, Columns>, Rows> cells_{};
    int row_ = 1;
    int column_ = 1;
    int bells_ = 0;
};

// Rows where two screens of codes differ, both shown as text, or empty when they agree. Cells in
// `ignored` (row, first column, last column) are not compared.
struct CellSpan {
    int row;
    int firstColumn;
    int lastColumn;
};
std::string screenDifference(const std::vector<std::string>& expected,
                             const std::vector<std::string>& actual,
                             const std::vector<CellSpan>& ignored = {});
// One row of codes as UTF-8 glyphs.
std::string glyphText(std::string_view codes);
