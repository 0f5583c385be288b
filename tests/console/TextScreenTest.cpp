#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "console/TextScreen.h"
#include "tests/support/FatalCatcher.h"

namespace {
constexpr int Rows = ScreenGrid::Rows;
constexpr int Columns = ScreenGrid::Columns;

// A number as a test name may hold it: digits, with "Minus" for a sign.
std::string nameOf(int number) {
    return number < 0 ? "Minus" + std::to_string(-static_cast<long>(number))
                      : std::to_string(number);
}

class TextScreenTest : public ::testing::Test {
  protected:
    // The codes of one row, columns 1 to 80, as a string of bytes.
    std::string row(int r) const {
        std::string out;
        for (int c = 1; c <= Columns; ++c) out += static_cast<char>(screen.grid().at(r, c).code);
        return out;
    }
    // The last column fillRow writes: column 80 of rows 24 and 25 cannot be written without
    // scrolling the area.
    static int lastFilled(int r) { return r >= 24 ? Columns - 1 : Columns; }
    // Fills one row with a marker through the screen's own operations, cursor left where it was.
    void fillRow(int r, char marker) {
        const Cursor saved = screen.cursor();
        for (int c = 1; c <= lastFilled(r); ++c) {
            screen.locate(static_cast<std::int16_t>(r), static_cast<std::int16_t>(c));
            screen.print(std::string(1, marker), false);
        }
        screen.locate(static_cast<std::int16_t>(saved.row),
                      static_cast<std::int16_t>(saved.column));
    }
    // Marks every row with its own letter, 'A' for row 1.
    void markAllRows() {
        for (int r = 1; r <= Rows; ++r) fillRow(r, static_cast<char>('A' + r - 1));
    }
    // What markAllRows left on a row: its letter, the last column blank on rows 24 and 25.
    static std::string mark(int r) {
        std::string out(Columns, static_cast<char>('A' + r - 1));
        if (r == 24) out.back() = ' ';
        if (r == 25) out.back() = '\0';
        return out;
    }
    void expectCursor(int r, int c) const {
        EXPECT_EQ(screen.cursor().row, r);
        EXPECT_EQ(screen.cursor().column, c);
    }

    TextScreen screen;
};

const std::string BlankRow(Columns, ' ');
const std::string LegendBlankRow(Columns, '\0');

// A new screen is blank as after clear, the cursor hidden at row 1, column 1.
TEST_F(TextScreenTest, StartsBlankWithHiddenCursorAtHome) {
    for (int r = 1; r < Rows; ++r) EXPECT_EQ(row(r), BlankRow) << "row " << r;
    EXPECT_EQ(row(Rows), LegendBlankRow);
    EXPECT_EQ(screen.cursor(), (Cursor{1, 1, false}));
    for (const Cell& cell : screen.grid().cells) EXPECT_EQ(cell.attribute, 0x07);
}

// clear gives spaces on rows 1 to 24 and code 0 on row 25, homes the cursor and keeps visibility.
TEST_F(TextScreenTest, ClearBlanksRowsAndLegendRowDifferently) {
    markAllRows();
    screen.locate(12, 40, 1);
    screen.clear();
    for (int r = 1; r < Rows; ++r) {
        for (int c = 1; c <= Columns; ++c) {
            ASSERT_EQ(screen.cellAt(static_cast<std::int16_t>(r), static_cast<std::int16_t>(c)),
                      32);
        }
    }
    for (int c = 1; c <= Columns; ++c)
        EXPECT_EQ(screen.cellAt(Rows, static_cast<std::int16_t>(c)), 0);
    EXPECT_EQ(screen.cursor(), (Cursor{1, 1, true}));
}

// Writing column 80 wraps at once; a line end after it steps once more and skips the next row.
TEST_F(TextScreenTest, LineEndAfterColumn80SkipsOneRow) {
    fillRow(6, 'x');
    screen.locate(5, 80);
    screen.print("Z", true);
    EXPECT_EQ(screen.cellAt(5, 80), 'Z');
    EXPECT_EQ(row(6), std::string(Columns, 'x'));
    expectCursor(7, 1);
}

// A character into column 80 of row 24 scrolls rows 1 to 24 at once; row 25 stays as it was.
TEST_F(TextScreenTest, CharacterAtRow24Column80ScrollsAtOnce) {
    markAllRows();
    screen.locate(24, 80);
    screen.print("!", false);
    for (int r = 1; r <= 22; ++r) EXPECT_EQ(row(r), mark(r + 1)) << "row " << r;
    EXPECT_EQ(row(23), std::string(Columns - 1, 'X') + "!");
    EXPECT_EQ(row(24), BlankRow);
    EXPECT_EQ(row(25), mark(25));
    expectCursor(24, 1);
}

// A line step from row 25 scrolls rows 1 to 24, leaves row 25 and moves the cursor up to row 24.
TEST_F(TextScreenTest, LineStepFromRow25ScrollsAndMovesUp) {
    markAllRows();
    screen.locate(25, 10);
    screen.print("", true);
    EXPECT_EQ(row(1), mark(2));
    EXPECT_EQ(row(23), mark(24));
    EXPECT_EQ(row(24), BlankRow);
    EXPECT_EQ(row(25), mark(25));
    expectCursor(24, 1);
}

// Writing into column 80 of row 25 also scrolls the area and leaves the cursor on row 24.
TEST_F(TextScreenTest, CharacterAtRow25Column80ScrollsWithoutTouchingRow25) {
    markAllRows();
    screen.locate(25, 80);
    screen.print("!", false);
    EXPECT_EQ(row(25), std::string(Columns - 1, 'Y') + "!");
    EXPECT_EQ(row(1), mark(2));
    EXPECT_EQ(row(23), mark(24));
    EXPECT_EQ(row(24), BlankRow);
    expectCursor(24, 1);
}

struct FitCase {
    const char* name;
    int startColumn;
    std::size_t length;
    int firstRow;  // where the text's first byte lands, printed from row 3
    int firstColumn;
    int endRow;  // the cursor after it
    int endColumn;
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class PrintFitTest : public TextScreenTest, public ::testing::WithParamInterface<FitCase> {};

// A text longer than the columns left starts on the next row, unless the cursor is in column 1.
TEST_P(PrintFitTest, TextLandsWhereTheFitTestSays) {
    const FitCase& c = GetParam();
    std::string text(c.length, 'a');
    text.back() = 'z';
    screen.locate(3, static_cast<std::int16_t>(c.startColumn));
    screen.print(text, false);
    EXPECT_EQ(screen.cellAt(static_cast<std::int16_t>(c.firstRow),
                            static_cast<std::int16_t>(c.firstColumn)),
              text.front());
    expectCursor(c.endRow, c.endColumn);
    if (c.firstRow != 3) {
        EXPECT_EQ(row(3), BlankRow);
    }
    // The last byte sits just before the cursor.
    const int lastRow = c.endColumn == 1 ? c.endRow - 1 : c.endRow;
    const int lastColumn = c.endColumn == 1 ? Columns : c.endColumn - 1;
    EXPECT_EQ(
        screen.cellAt(static_cast<std::int16_t>(lastRow), static_cast<std::int16_t>(lastColumn)),
        'z');
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintFitTest,
                         ::testing::Values(FitCase{"TooLongMovesToNextRow", 70, 17, 4, 1, 4, 18},
                                           FitCase{"ExactFitStays", 64, 17, 3, 64, 4, 1},
                                           FitCase{"LongFromColumnOneWraps", 1, 100, 3, 1, 4, 21},
                                           FitCase{"OneColumnLeftOneByte", 80, 1, 3, 80, 4, 1},
                                           FitCase{"OneColumnLeftTwoBytes", 80, 2, 4, 1, 4, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Control codes count in the fit test's length even though they write nothing.
TEST_F(TextScreenTest, FitTestCountsControlCodes) {
    screen.locate(3, 78);
    screen.print(std::string("a\x1c\x1c\x1c", 4), false);  // three cursor-right codes
    EXPECT_EQ(screen.cellAt(4, 1), 'a');
    EXPECT_EQ(screen.cellAt(3, 78), ' ');
    expectCursor(4, 5);
}

// A text ending exactly in column 80 with a line end leaves the next row untouched.
TEST_F(TextScreenTest, TextEndingInColumn80WithLineEnd) {
    fillRow(11, 'x');
    screen.locate(10, 71);
    screen.print("0123456789", true);
    EXPECT_EQ(row(10).substr(70), "0123456789");
    EXPECT_EQ(row(11), std::string(Columns, 'x'));
    expectCursor(12, 1);
}

// An empty text changes nothing; with a line end it is exactly one line step.
TEST_F(TextScreenTest, EmptyText) {
    screen.locate(7, 33);
    screen.print("", false);
    expectCursor(7, 33);
    screen.print("", true);
    expectCursor(8, 1);
    EXPECT_EQ(row(7), BlankRow);
}

// A carriage return and a line feed are one line step each.
TEST_F(TextScreenTest, CarriageReturnLineFeedIsTwoSteps) {
    screen.locate(2, 5);
    screen.print("ab\r\ncd", false);
    EXPECT_EQ(row(2).substr(4, 2), "ab");
    EXPECT_EQ(row(4).substr(0, 2), "cd");
    EXPECT_EQ(row(3), BlankRow);
    expectCursor(4, 3);
}

struct TabCase {
    int startColumn;
    int target;  // tab's argument
    int endRow;  // started on row 5
    int endColumn;
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const TabCase& c, std::ostream* os) {
    *os << "tab(" << c.target << ") from column " << c.startColumn;
}

class TabTest : public TextScreenTest, public ::testing::WithParamInterface<TabCase> {};

// tab overwrites with spaces from the cursor up to the target column, stepping a row when past it.
TEST_P(TabTest, WritesSpacesUpToTheTarget) {
    const TabCase& c = GetParam();
    fillRow(5, 'x');
    fillRow(6, 'y');
    screen.locate(5, static_cast<std::int16_t>(c.startColumn));
    screen.tab(static_cast<std::int16_t>(c.target));
    expectCursor(c.endRow, c.endColumn);
    std::string expected5(Columns, 'x');
    std::string expected6(Columns, 'y');
    if (c.endRow == 5) {
        for (int col = c.startColumn; col < c.endColumn; ++col) expected5[col - 1] = ' ';
    } else {
        for (int col = 1; col < c.endColumn; ++col) expected6[col - 1] = ' ';
    }
    EXPECT_EQ(row(5), expected5);
    EXPECT_EQ(row(6), expected6);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TabTest,
    ::testing::Values(TabCase{1, 30, 5, 30}, TabCase{30, 30, 5, 30}, TabCase{31, 30, 6, 30},
                      TabCase{10, 0, 6, 1}, TabCase{10, -5, 6, 1}, TabCase{1, 0, 5, 1},
                      TabCase{1, 81, 5, 1}, TabCase{1, 160, 5, 80}, TabCase{80, 160, 5, 80},
                      TabCase{50, 32767, 6, 47}, TabCase{40, -32768, 6, 1}),
    [](const ::testing::TestParamInfo<TabCase>& info) {
        return "Tab" + nameOf(info.param.target) + "FromColumn" + nameOf(info.param.startColumn);
    });

// tab from row 24 past its target scrolls like any line step.
TEST_F(TextScreenTest, TabLineStepFromRow24Scrolls) {
    fillRow(24, 'x');
    screen.locate(24, 50);
    screen.tab(10);
    EXPECT_EQ(screen.cellAt(23, 1), 'x');
    EXPECT_EQ(row(24), BlankRow);
    expectCursor(24, 10);
}

struct TabCharacterCase {
    int startColumn;
    int endRow;  // started on row 5
    int endColumn;
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const TabCharacterCase& c, std::ostream* os) {
    *os << "from column " << c.startColumn;
}

class TabCharacterTest : public TextScreenTest,
                         public ::testing::WithParamInterface<TabCharacterCase> {};

// Code 9 writes at least one space and stops at the next of columns 1, 9, ..., 73, or wraps.
TEST_P(TabCharacterTest, StopsAtTheNextTabStop) {
    const TabCharacterCase& c = GetParam();
    fillRow(5, 'x');
    screen.locate(5, static_cast<std::int16_t>(c.startColumn));
    screen.writeByte(9);
    expectCursor(c.endRow, c.endColumn);
    const int lastWritten = c.endRow == 5 ? c.endColumn - 1 : Columns;
    std::string expected(Columns, 'x');
    for (int col = c.startColumn; col <= lastWritten; ++col) expected[col - 1] = ' ';
    EXPECT_EQ(row(5), expected);
    EXPECT_EQ(row(6), BlankRow);
}

INSTANTIATE_TEST_SUITE_P(Cases, TabCharacterTest,
                         ::testing::Values(TabCharacterCase{1, 5, 9}, TabCharacterCase{8, 5, 9},
                                           TabCharacterCase{9, 5, 17}, TabCharacterCase{66, 5, 73},
                                           TabCharacterCase{72, 5, 73}, TabCharacterCase{73, 6, 1},
                                           TabCharacterCase{75, 6, 1}, TabCharacterCase{80, 6, 1}),
                         [](const ::testing::TestParamInfo<TabCharacterCase>& info) {
                             return "FromColumn" + nameOf(info.param.startColumn);
                         });

// A tab character inside a printed text at column 75 fills to column 80 and wraps.
TEST_F(TextScreenTest, TabCharacterPrintedAtColumn75) {
    fillRow(8, 'x');
    screen.locate(8, 75);
    screen.print("\t", false);
    EXPECT_EQ(row(8), std::string(74, 'x') + std::string(6, ' '));
    expectCursor(9, 1);
}

struct MoveCase {
    std::uint8_t code;
    int startRow, startColumn;
    int endRow, endColumn;
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << "code " << int(c.code) << " at " << c.startRow << "," << c.startColumn;
}

class CursorCodeTest : public TextScreenTest, public ::testing::WithParamInterface<MoveCase> {};

// Codes 28 and 29 move the cursor without writing; they wrap at the row's ends.
TEST_P(CursorCodeTest, MovesWithoutWriting) {
    const MoveCase& c = GetParam();
    markAllRows();
    const ScreenGrid before = screen.grid();
    screen.locate(static_cast<std::int16_t>(c.startRow), static_cast<std::int16_t>(c.startColumn));
    screen.writeByte(c.code);
    expectCursor(c.endRow, c.endColumn);
    if (c.startRow < 24 || c.code != 28 || c.startColumn != Columns) {
        EXPECT_EQ(screen.grid(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CursorCodeTest,
                         ::testing::Values(MoveCase{28, 3, 5, 3, 6}, MoveCase{28, 3, 80, 4, 1},
                                           MoveCase{29, 3, 5, 3, 4}, MoveCase{29, 3, 1, 2, 80},
                                           MoveCase{29, 1, 1, 1, 1}, MoveCase{29, 25, 1, 24, 80}),
                         [](const ::testing::TestParamInfo<MoveCase>& info) {
                             return "Code" + nameOf(info.param.code) + "AtRow" +
                                    nameOf(info.param.startRow) + "Column" +
                                    nameOf(info.param.startColumn);
                         });

// Code 28 from column 80 of row 24 is a line step, so it scrolls.
TEST_F(TextScreenTest, CursorRightFromRow24Column80Scrolls) {
    markAllRows();
    screen.locate(24, 80);
    screen.writeByte(28);
    EXPECT_EQ(row(23), mark(24));
    EXPECT_EQ(row(24), BlankRow);
    expectCursor(24, 1);
}

// The bell calls what is attached, writes nothing and leaves the cursor; unattached it is silent.
TEST_F(TextScreenTest, BellRingsWithoutMoving) {
    screen.locate(4, 4);
    screen.print("\a", false);
    expectCursor(4, 4);
    int rings = 0;
    screen.setBell([&rings] { ++rings; });
    screen.print("a\ab\a", false);
    EXPECT_EQ(rings, 2);
    EXPECT_EQ(row(4).substr(3, 3), "ab ");
    expectCursor(4, 6);
}

// A form feed inside a text clears the screen; what follows it lands at row 1, column 1.
TEST_F(TextScreenTest, FormFeedClears) {
    markAllRows();
    screen.locate(10, 10);
    screen.print("\x0chi", false);
    EXPECT_EQ(row(1), "hi" + std::string(Columns - 2, ' '));
    EXPECT_EQ(row(25), LegendBlankRow);
    expectCursor(1, 3);
}

// Every code without a rule of its own, code 8 included, takes its cell and moves the cursor on.
TEST_F(TextScreenTest, OrdinaryCodesTakeTheirCell) {
    const std::vector<int> special = {7, 9, 10, 12, 13, 28, 29};
    for (int code = 0; code < 256; ++code) {
        if (std::find(special.begin(), special.end(), code) != special.end()) continue;
        screen.locate(2, 40);
        screen.writeByte(static_cast<std::uint8_t>(code));
        ASSERT_EQ(screen.grid().at(2, 40), (Cell{static_cast<std::uint8_t>(code), 0x07}))
            << "code " << code;
        ASSERT_EQ(screen.cursor().column, 41) << "code " << code;
    }
}

// Scrolling drops row 1, moves rows 2 to 24 up and keeps every code as it was.
TEST_F(TextScreenTest, ScrollKeepsRowContents) {
    for (int r = 1; r <= 24; ++r) {
        screen.locate(static_cast<std::int16_t>(r), 1);
        screen.print("row" + std::to_string(r), false);
    }
    screen.locate(24, 1);
    screen.print("", true);
    for (int r = 1; r <= 23; ++r) {
        EXPECT_EQ(row(r).substr(0, 5), ("row" + std::to_string(r + 1) + "  ").substr(0, 5));
    }
}

struct LocateCase {
    int row;
    int column;
    int visible;  // -1000 for none given
    bool accepted;
};
constexpr int NoVisibility = -1000;

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const LocateCase& c, std::ostream* os) {
    *os << "locate(" << c.row << ", " << c.column << ", " << c.visible << ")";
}

class LocateTest : public TextScreenTest, public ::testing::WithParamInterface<LocateCase> {};

// locate accepts rows 1 to 25 and columns 1 to 80; anything else fails and changes nothing.
TEST_P(LocateTest, ChecksEveryArgumentBeforeChanging) {
    const LocateCase& c = GetParam();
    screen.locate(9, 9, 1);
    const Cursor before = screen.cursor();
    const auto r = static_cast<std::int16_t>(c.row);
    const auto col = static_cast<std::int16_t>(c.column);
    const auto vis = static_cast<std::int16_t>(c.visible);
    if (c.accepted) {
        if (c.visible == NoVisibility) {
            screen.locate(r, col);
        } else {
            screen.locate(r, col, vis);
        }
        expectCursor(c.row, c.column);
    } else {
        if (c.visible == NoVisibility) {
            EXPECT_FATAL(screen.locate(r, col), ErrorCode::IllegalFunctionCall);
        } else {
            EXPECT_FATAL(screen.locate(r, col, vis), ErrorCode::IllegalFunctionCall);
        }
        EXPECT_EQ(screen.cursor(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocateTest,
    ::testing::Values(LocateCase{25, 1, NoVisibility, true}, LocateCase{1, 80, NoVisibility, true},
                      LocateCase{25, 80, 0, true}, LocateCase{1, 1, 255, true},
                      LocateCase{26, 1, NoVisibility, false}, LocateCase{0, 1, NoVisibility, false},
                      LocateCase{1, 0, NoVisibility, false}, LocateCase{1, 81, NoVisibility, false},
                      LocateCase{256, 1, NoVisibility, false},
                      LocateCase{1, 256, NoVisibility, false},
                      LocateCase{-1, 1, NoVisibility, false},
                      LocateCase{1, -1, NoVisibility, false}, LocateCase{26, 1, 0, false},
                      LocateCase{1, 81, 0, false}, LocateCase{5, 5, 256, false},
                      LocateCase{5, 5, -1, false}, LocateCase{-32768, 5, 0, false}),
    [](const ::testing::TestParamInfo<LocateCase>& info) {
        const LocateCase& c = info.param;
        return "Row" + nameOf(c.row) + "Column" + nameOf(c.column) +
               (c.visible == NoVisibility ? "" : "Visible" + nameOf(c.visible));
    });

// locate without visibility keeps it; 0 hides the cursor and any other value shows it.
TEST_F(TextScreenTest, LocateVisibility) {
    screen.locate(3, 3, 7);
    EXPECT_TRUE(screen.cursor().visible);
    screen.locate(4, 4);
    EXPECT_TRUE(screen.cursor().visible);
    screen.locate(5, 5, 0);
    EXPECT_FALSE(screen.cursor().visible);
    screen.locate(6, 6);
    EXPECT_FALSE(screen.cursor().visible);
}

// cellAt reads any cell of rows 1 to 25 without moving the cursor; outsiders fail.
TEST_F(TextScreenTest, CellAtBounds) {
    screen.locate(25, 80);
    screen.writeByte(0xDB);
    screen.locate(12, 34);
    EXPECT_EQ(screen.cellAt(25, 80), 0xDB);
    EXPECT_EQ(screen.cellAt(25, 1), 0);
    EXPECT_EQ(screen.cellAt(1, 1), 32);
    expectCursor(12, 34);
    const std::vector<std::pair<int, int>> outside = {{26, 1}, {1, 81}, {0, 1},   {1, 0},
                                                      {-1, 1}, {1, -1}, {256, 1}, {1, 256}};
    for (auto [r, c] : outside) {
        SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(c));
        EXPECT_FATAL(screen.cellAt(static_cast<std::int16_t>(r), static_cast<std::int16_t>(c)),
                     ErrorCode::IllegalFunctionCall);
    }
    expectCursor(12, 34);
}

// blankLegendRow puts code 0 back on row 25 only and leaves the cursor.
TEST_F(TextScreenTest, BlankLegendRow) {
    markAllRows();
    screen.locate(25, 5);
    screen.blankLegendRow();
    EXPECT_EQ(row(25), LegendBlankRow);
    EXPECT_EQ(row(24), mark(24));
    expectCursor(25, 5);
}
}  // namespace
