#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "console/Cp437.h"
#include "console/terminal/Presenter.h"
#include "tests/console/terminal/TerminalModel.h"

namespace {
constexpr int Rows = ScreenGrid::Rows;
constexpr int Columns = ScreenGrid::Columns;
constexpr TerminalSize Exact{Rows, Columns};
using Place = GridPlace;
// A terminal of 132x43 has 52 columns and 18 rows to spare: the grid, centred, stands after 26
// columns and 9 rows of them.
constexpr TerminalSize Large{43, 132};
constexpr Place LargePlace{9, 26};

// A grid holding every one of the 256 codes, several times over, in attribute 0x07.
ScreenGrid allCodes() {
    ScreenGrid grid;
    for (std::size_t i = 0; i < grid.cells.size(); ++i) {
        grid.cells[i] = Cell{static_cast<std::uint8_t>(i * 7 % 256), ScreenGrid::Attribute};
    }
    return grid;
}

// What an erased terminal shows: spaces in the screen's colours.
ScreenGrid erasedGrid() { return ScreenGrid{}; }

// The longest row of unchanged blank cells written between two changed ones.
constexpr int BlankGapLimit = 4;

bool isBlank(std::uint8_t code) { return code == 0x00 || code == 0x20 || code == 0xFF; }

// The last feed wrote every cell whose look changed from `before` to `after` and, besides them,
// only unchanged blanks lying between changed cells of their row, at most BlankGapLimit side by
// side, all of them in the grid's place and nothing outside it.
::testing::AssertionResult wroteChangesAndGapsOnly(const TerminalModel& model,
                                                   const ScreenGrid& before,
                                                   const ScreenGrid& after, Place place = {}) {
    for (const auto& [row, column] : model.written) {
        if (row <= place.rows || row > place.rows + Rows || column <= place.columns ||
            column > place.columns + Columns) {
            return ::testing::AssertionFailure()
                   << "terminal cell " << row << "," << column << " outside the grid written";
        }
    }
    const auto changed = [&](int row, int column) {
        const Cell& a = before.at(row, column);
        const Cell& b = after.at(row, column);
        return model.glyphOf(a.code) != model.glyphOf(b.code) || a.attribute != b.attribute;
    };
    for (int row = 1; row <= Rows; ++row) {
        for (int column = 1; column <= Columns; ++column) {
            const bool written =
                model.written.count({place.rows + row, place.columns + column}) != 0;
            if (changed(row, column)) {
                if (!written) {
                    return ::testing::AssertionFailure()
                           << "changed cell " << row << "," << column << " not written";
                }
                continue;
            }
            if (!written) continue;
            int left = column - 1;
            while (left >= 1 && !changed(row, left) && isBlank(after.at(row, left).code)) --left;
            int right = column + 1;
            while (right <= Columns && !changed(row, right) && isBlank(after.at(row, right).code))
                ++right;
            if (!isBlank(after.at(row, column).code) || left < 1 || right > Columns ||
                !changed(row, left) || !changed(row, right) || right - left - 1 > BlankGapLimit) {
                return ::testing::AssertionFailure()
                       << "unchanged cell " << row << "," << column << " written";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

ScreenGrid blankGrid() {
    ScreenGrid grid;
    for (int c = 1; c <= Columns; ++c) grid.at(Rows, c).code = 0;
    return grid;
}

void put(ScreenGrid& grid, int row, int column, std::string_view text) {
    for (char ch : text) grid.at(row, column++).code = static_cast<std::uint8_t>(ch);
}

// The bytes with escapes and other bytes outside printable ASCII spelt out, for messages.
std::string visible(const std::string& bytes) {
    std::string out;
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte == 0x1B) {
            out += "\\e";
        } else if (byte < 0x20 || byte >= 0x7F) {
            constexpr char Hex[] = "0123456789ABCDEF";
            out += "\\x";
            out += Hex[byte >> 4];
            out += Hex[byte & 0x0F];
        } else {
            out += ch;
        }
    }
    return out;
}

int count(const std::string& haystack, std::string_view needle) {
    int n = 0;
    for (std::size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1)) {
        ++n;
    }
    return n;
}

class PresenterTest : public ::testing::Test {
  protected:
    // Presents and feeds the bytes to both models; returns them.
    std::string show(const ScreenGrid& grid, const Cursor& cursor = Cursor{},
                     TerminalSize size = Exact) {
        std::string bytes = presenter.frame(grid, cursor, size).bytes;
        model.feed(bytes);
        wide.feed(bytes);
        EXPECT_TRUE(model.errors.empty()) << model.errors.front();
        EXPECT_TRUE(wide.errors.empty()) << wide.errors.front();
        return bytes;
    }

    Presenter presenter;
    TerminalModel model{Exact};
    TerminalModel wide{Exact, true};  // draws glyphs of ambiguous width two columns wide
};

// The first frame shows every cell of a grid of all 256 codes as its glyph, and no control byte;
// it clears the terminal and writes every cell that the clear does not leave as it should be.
TEST_F(PresenterTest, FirstFrameShowsEveryCodeAsGlyph) {
    const ScreenGrid grid = allCodes();
    show(grid);
    model.expectShows(grid);
    EXPECT_EQ(model.erases, 1);
    EXPECT_TRUE(wroteChangesAndGapsOnly(model, erasedGrid(), grid));
    EXPECT_FALSE(model.cursorVisible);
}

// After the first frame only changed cells are sent; an unchanged grid sends nothing at all.
TEST_F(PresenterTest, SendsOnlyChangedCells) {
    ScreenGrid grid = allCodes();
    show(grid);
    EXPECT_EQ(show(grid), "");
    grid.at(1, 1).code = 'a';
    grid.at(12, 40).code = 0x1B;
    grid.at(25, 80).code = 0xCD;
    show(grid);
    model.expectShows(grid);
    EXPECT_EQ(model.glyphsWritten, 3);

    // Codes that look alike on the terminal are no change to it.
    for (Cell& cell : grid.cells) {
        if (cell.code == 0x20) cell.code = 0x00;
    }
    EXPECT_EQ(show(grid), "");
}

// Changed cells next to each other are written in one run, with one move before it.
TEST_F(PresenterTest, RunOfChangedCellsNeedsOneMove) {
    ScreenGrid grid = blankGrid();
    show(grid);
    put(grid, 5, 10, "herd");
    show(grid);
    EXPECT_EQ(model.moves, 1);
    EXPECT_EQ(model.glyphsWritten, 4);
    model.expectShows(grid);
}

// After a glyph of ambiguous width the next cell is positioned explicitly, so a terminal that
// draws it two columns wide still puts every later glyph in its own cell.
TEST_F(PresenterTest, PositionsExplicitlyAfterAmbiguousGlyph) {
    ScreenGrid grid = blankGrid();
    show(grid);
    put(grid, 9, 20,
        "\xC9\xCD\xCD\xBB"
        "ab");  // a box corner, two bars, a corner, then ASCII
    show(grid);
    EXPECT_EQ(model.moves, 5);
    model.expectShows(grid);
    wide.expectShows(grid);

    TerminalModel wideFirst(Exact, true);
    Presenter fresh;
    wideFirst.feed(fresh.frame(grid, Cursor{}, Exact).bytes);
    EXPECT_TRUE(wideFirst.errors.empty());
    wideFirst.expectShows(grid);
}

constexpr std::uint8_t Herder = 0xEB;  // δ, of ambiguous width
constexpr std::uint8_t Bar = 0xCD;     // ═, of ambiguous width
constexpr int HerderRow = 12;
constexpr int HerderColumn = 40;

struct Offset {
    int rows;
    int columns;
};
constexpr Offset Left{0, -1};
constexpr Offset Right{0, 1};
constexpr Offset Up{-1, 0};
constexpr Offset Down{1, 0};

// When a clock's digits, far from the herder, change.
enum class Clock { Still, OwnFrame, WithPreviousStep };

struct HerderStepCase {
    const char* name;
    Offset previous;  // the step that brought the herder to its cell
    Clock clock;
    Offset step;
    std::uint8_t attribute;  // the herder's; every other cell is in the screen's attribute
    std::size_t bytes;
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const HerderStepCase& c, std::ostream* os) { *os << c.name; }

class PresenterHerderStepTest : public ::testing::TestWithParam<HerderStepCase> {};

void stepCostsItsBytes(const HerderStepCase& c, TerminalSize size, Place place);

// A herder step (a space where it stood, its glyph beside it) costs a fixed number of bytes after
// the step before it, a clock's change with it, between them or not, the same in an 80x25
// terminal and with the grid centred in a 132x43 one, and both terminals show it.
TEST_P(PresenterHerderStepTest, StepCostsItsBytes) {
    const HerderStepCase& c = GetParam();
    for (const auto& [size, place] : {std::pair{Exact, Place{}}, std::pair{Large, LargePlace}}) {
        SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
        stepCostsItsBytes(c, size, place);
    }
}

void stepCostsItsBytes(const HerderStepCase& c, TerminalSize size, Place place) {
    Presenter presenter;
    TerminalModel narrow(size);
    TerminalModel wide(size, true);
    auto present = [&](const ScreenGrid& grid) {
        std::string bytes = presenter.frame(grid, Cursor{}, size).bytes;
        narrow.feed(bytes);
        wide.feed(bytes);
        return bytes;
    };
    ScreenGrid grid = blankGrid();
    // A pen wall of ambiguous glyphs under the herder's row, as the game has.
    for (int column = HerderColumn - 5; column <= HerderColumn + 5; ++column) {
        grid.at(HerderRow + 3, column).code = Bar;
    }
    int row = HerderRow - c.previous.rows;
    int column = HerderColumn - c.previous.columns;
    grid.at(row, column) = Cell{Herder, c.attribute};
    present(grid);
    auto step = [&](Offset offset) {
        grid.at(row, column) = Cell{' ', ScreenGrid::Attribute};
        row += offset.rows;
        column += offset.columns;
        grid.at(row, column) = Cell{Herder, c.attribute};
    };
    step(c.previous);
    if (c.clock == Clock::WithPreviousStep) put(grid, 1, 75, "0:01");
    present(grid);
    if (c.clock == Clock::OwnFrame) {
        put(grid, 1, 75, "0:02");
        present(grid);
    }
    step(c.step);
    const std::string bytes = present(grid);
    EXPECT_EQ(bytes.size(), c.bytes) << visible(bytes);
    EXPECT_TRUE(narrow.errors.empty()) << narrow.errors.front();
    EXPECT_TRUE(wide.errors.empty()) << wide.errors.front();
    narrow.expectShows(grid, place);
    wide.expectShows(grid, place);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PresenterHerderStepTest,
    ::testing::Values(
        HerderStepCase{"Left", Right, Clock::Still, Left, ScreenGrid::Attribute, 11},
        HerderStepCase{"Right", Left, Clock::Still, Right, ScreenGrid::Attribute, 7},
        HerderStepCase{"Up", Up, Clock::Still, Up, ScreenGrid::Attribute, 12},
        HerderStepCase{"Down", Down, Clock::Still, Down, ScreenGrid::Attribute, 12},
        HerderStepCase{"LeftAgain", Left, Clock::Still, Left, ScreenGrid::Attribute, 11},
        HerderStepCase{"UpAfterLeft", Left, Clock::Still, Up, ScreenGrid::Attribute, 12},
        HerderStepCase{"RightAfterDown", Down, Clock::Still, Right, ScreenGrid::Attribute, 7},
        HerderStepCase{"LeftAfterClock", Right, Clock::OwnFrame, Left, ScreenGrid::Attribute, 11},
        HerderStepCase{"DownAfterClock", Down, Clock::OwnFrame, Down, ScreenGrid::Attribute, 12},
        HerderStepCase{"LeftAfterStepWithClock", Right, Clock::WithPreviousStep, Left,
                       ScreenGrid::Attribute, 11},
        // Back in its old cell the colours the restore brought are set again.
        HerderStepCase{"LeftInBrightWhite", Right, Clock::Still, Left, 0x0F, 20}),
    [](const auto& info) { return std::string(info.param.name); });

// A run of changed cells with glyphs of ambiguous width in any of its positions shows every glyph
// in its own cell, in a terminal that draws them one column wide and in one that draws them two,
// from any place the previous frame left the terminal's cursor, and sends only those cells.
TEST(PresenterRuns, AmbiguousGlyphsInEveryPosition) {
    struct Before {
        const char* name;
        int row;
        int column;
        std::uint8_t code;  // the previous frame's only change
    };
    const std::vector<Before> befores = {
        {"ambiguous on the same row", HerderRow, 70, Herder},
        {"ambiguous on the row above", HerderRow - 1, 70, Bar},
        {"ambiguous far away", 3, 5, Herder},
        {"plain on the same row", HerderRow, 20, 'k'},
        {"plain in the last column", HerderRow, Columns, 'z'},
    };
    constexpr int LongestRun = 5;
    for (const Before& before : befores) {
        for (int length = 1; length <= LongestRun; ++length) {
            for (int first : {1, HerderColumn, Columns - length + 1}) {
                for (unsigned mask = 0; mask < (1u << length); ++mask) {
                    ScreenGrid grid = blankGrid();
                    Presenter presenter;
                    TerminalModel narrow(Exact);
                    TerminalModel wide(Exact, true);
                    auto present = [&] {
                        std::string bytes = presenter.frame(grid, Cursor{}, Exact).bytes;
                        narrow.feed(bytes);
                        wide.feed(bytes);
                        return bytes;
                    };
                    present();
                    grid.at(before.row, before.column).code = before.code;
                    present();
                    for (int k = 0; k < length; ++k) {
                        const bool ambiguous = (mask >> k & 1u) != 0;
                        grid.at(HerderRow, first + k).code =
                            ambiguous ? (k % 2 == 0 ? Herder : Bar)
                                      : static_cast<std::uint8_t>('a' + k);
                    }
                    const std::string bytes = present();
                    SCOPED_TRACE(std::string(before.name) + ", run at column " +
                                 std::to_string(first) + " of length " + std::to_string(length) +
                                 ", ambiguous mask " + std::to_string(mask) + ": " +
                                 visible(bytes));
                    EXPECT_TRUE(narrow.errors.empty()) << narrow.errors.front();
                    EXPECT_TRUE(wide.errors.empty()) << wide.errors.front();
                    EXPECT_EQ(narrow.glyphsWritten, length);
                    narrow.expectShows(grid);
                    wide.expectShows(grid);
                }
            }
        }
    }
}

// Frames of random changes, in clusters over neighbouring rows and columns and in several colours,
// keep both terminals (UTF-8 and ASCII alike, 80x25 and 132x43 with the grid centred) showing the
// grid while sending only the cells that changed and the blanks among them, whether the frame is
// small enough for every order of its runs to be weighed or not.
TEST(PresenterRuns, RandomFramesShowTheGrid) {
    for (const auto& [charset, size, place] :
         {std::tuple{TerminalCharset::Utf8, Exact, Place{}},
          std::tuple{TerminalCharset::AsciiWithLineDrawing, Exact, Place{}},
          std::tuple{TerminalCharset::Utf8, Large, LargePlace},
          std::tuple{TerminalCharset::AsciiWithLineDrawing, Large, LargePlace}}) {
        SCOPED_TRACE(std::string(charset == TerminalCharset::Utf8 ? "UTF-8 " : "ASCII ") +
                     std::to_string(size.columns) + "x" + std::to_string(size.rows));
        constexpr std::uint8_t Codes[] = {'a',  'b',  ' ',  0x00, Herder, Bar,
                                          0xCB, 0xDB, 0x01, 0x03, 0xFF};
        constexpr std::uint8_t Attributes[] = {0x07, 0x07, 0x07, 0x1E, 0x4F, 0x87};
        constexpr int Frames = 400;
        constexpr unsigned Seed = 20240611;
        std::mt19937 random(Seed);
        auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        Presenter presenter(charset);
        TerminalModel narrow(size, false, charset);
        TerminalModel wide(size, true, charset);
        ScreenGrid grid = blankGrid();
        ScreenGrid previous = grid;
        for (int frame = 0; frame < Frames; ++frame) {
            const int clusters = 1 + below(frame % 3 == 0 ? 6 : 2);
            for (int cluster = 0; cluster < clusters; ++cluster) {
                const int row = 1 + below(Rows);
                const int column = 1 + below(Columns);
                const int cells = 1 + below(6);
                for (int k = 0; k < cells; ++k) {
                    const int r = std::clamp(row + below(3) - 1, 1, Rows);
                    const int c = std::clamp(column + below(4) - 1, 1, Columns);
                    grid.at(r, c) = Cell{Codes[below(std::size(Codes))],
                                         Attributes[below(std::size(Attributes))]};
                }
            }
            const std::string bytes = presenter.frame(grid, Cursor{}, size).bytes;
            narrow.feed(bytes);
            wide.feed(bytes);
            SCOPED_TRACE("frame " + std::to_string(frame) + ": " + visible(bytes));
            ASSERT_TRUE(narrow.errors.empty()) << narrow.errors.front();
            ASSERT_TRUE(wide.errors.empty()) << wide.errors.front();
            EXPECT_TRUE(
                wroteChangesAndGapsOnly(narrow, frame == 0 ? erasedGrid() : previous, grid, place));
            narrow.expectShows(grid, place);
            wide.expectShows(grid, place);
            previous = grid;
        }
    }
}

// After a redraw the terminal's saved cursor is not relied on (a resize may have moved it): the
// next step positions its cells by moves alone.
TEST_F(PresenterTest, RedrawForgetsSavedCursor) {
    ScreenGrid grid = blankGrid();
    grid.at(HerderRow, HerderColumn).code = Herder;
    show(grid);
    grid.at(HerderRow, HerderColumn).code = ' ';
    grid.at(HerderRow, HerderColumn + 1).code = Herder;
    show(grid);

    presenter.requestRedraw();
    TerminalModel lost(Exact, true);
    lost.feed(presenter.frame(grid, Cursor{}, Exact).bytes);
    grid.at(HerderRow, HerderColumn + 1).code = ' ';
    grid.at(HerderRow, HerderColumn).code = Herder;
    lost.feed(presenter.frame(grid, Cursor{}, Exact).bytes);
    EXPECT_TRUE(lost.errors.empty()) << lost.errors.front();
    lost.expectShows(grid);
}

// Colours are named for every attribute; the sequence is sent only when the attribute changes.
TEST_F(PresenterTest, ColoursExplicitAndNotRepeated) {
    ScreenGrid grid = blankGrid();
    const std::string first = show(grid);
    EXPECT_EQ(model.colourChanges, 1);
    EXPECT_EQ(count(first, "\x1b[0;37;40m"), 1);

    // Every attribute, each on a run of three cells in drawing order.
    constexpr int RunLength = 3;
    int changes = 0;
    std::uint8_t previous = ScreenGrid::Attribute;
    for (int i = 0; i < 256 * RunLength; ++i) {
        const auto attribute = static_cast<std::uint8_t>(i / RunLength);
        grid.at(3 + i / Columns, 1 + i % Columns) = Cell{'x', attribute};
        if (attribute != previous) ++changes;
        previous = attribute;
    }
    show(grid);
    model.expectShows(grid);
    EXPECT_EQ(model.colourChanges, changes);
}

// The notice's row as a terminal of this many columns shows it: centred where it fits, else what
// fits of it from the first column.
std::string noticeRow(const std::string& notice, int columns) {
    const auto room = static_cast<std::size_t>(columns);
    if (notice.size() >= room) return notice.substr(0, room);
    const std::size_t before = (room - notice.size()) / 2;
    return std::string(before, ' ') + notice + std::string(room - before - notice.size(), ' ');
}

// A terminal smaller than the grid gets a notice once, on its middle row and centred there, and
// nothing else; grown again, it gets the whole grid, centred.
TEST_F(PresenterTest, SmallTerminalNoticeAndRecovery) {
    ScreenGrid grid = allCodes();
    show(grid);
    const std::string notice25 = "Please make this window at least 80 x 25.";

    struct NoticeCase {
        TerminalSize size;
        int row;  // the terminal's middle row
    };
    for (const NoticeCase& c : {NoticeCase{{24, 80}, 12}, NoticeCase{{30, 60}, 15},
                                NoticeCase{{43, 79}, 22}, NoticeCase{{9, 30}, 5}}) {
        SCOPED_TRACE(std::to_string(c.size.columns) + "x" + std::to_string(c.size.rows));
        TerminalModel small(c.size);
        small.feed(presenter.frame(grid, Cursor{}, c.size).bytes);
        EXPECT_TRUE(small.errors.empty()) << small.errors.front();
        for (int row = 1; row <= c.size.rows; ++row) {
            EXPECT_EQ(small.rowText(row), row == c.row ? noticeRow(notice25, c.size.columns)
                                                       : std::string(c.size.columns, ' '))
                << "row " << row;
        }
        grid.at(2, 2).code = grid.at(2, 2).code == 'q' ? 'r' : 'q';
        EXPECT_EQ(presenter.frame(grid, Cursor{}, c.size).bytes, "");
    }

    const TerminalSize grownSize{30, 100};
    TerminalModel grown(grownSize);
    grown.feed(presenter.frame(grid, Cursor{}, grownSize).bytes);
    EXPECT_TRUE(grown.errors.empty());
    grown.expectShows(grid, Place{2, 10});
    grown.expectNothingBeside(Place{2, 10});
    EXPECT_TRUE(wroteChangesAndGapsOnly(grown, erasedGrid(), grid, Place{2, 10}));
}

struct PlaceCase {
    const char* name;
    TerminalSize size;
    Place place;
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class PresenterPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

// In a terminal larger than the grid the grid stands centred, an odd row or column to spare left
// below it or on its right: the first frame draws it there and nothing beside it, later frames
// send only the changed cells there, the visible cursor stands at its cell there, and the end
// leaves the cursor at the terminal's first column below the grid's last text.
TEST_P(PresenterPlaceTest, GridStandsCentred) {
    const PlaceCase& c = GetParam();
    Presenter presenter;
    TerminalModel narrow(c.size);
    TerminalModel wide(c.size, true);
    auto present = [&](const ScreenGrid& grid, const Cursor& cursor) {
        const std::string bytes = presenter.frame(grid, cursor, c.size).bytes;
        narrow.feed(bytes);
        wide.feed(bytes);
        EXPECT_TRUE(narrow.errors.empty()) << narrow.errors.front();
        EXPECT_TRUE(wide.errors.empty()) << wide.errors.front();
    };
    // Every code, on every row but the legend's, which a terminal of 24 rows has no room for.
    ScreenGrid grid = allCodes();
    for (int column = 1; column <= Columns; ++column) grid.at(Rows, column).code = 0;
    present(grid, Cursor{});
    narrow.expectShows(grid, c.place);
    wide.expectShows(grid, c.place);
    narrow.expectNothingBeside(c.place);
    EXPECT_TRUE(wroteChangesAndGapsOnly(narrow, erasedGrid(), grid, c.place));

    const ScreenGrid before = grid;
    put(grid, 1, 1, "corner");
    put(grid, 12, 38, "ëÍ");
    grid.at(24, Columns).code = 'z';
    present(grid, Cursor{12, 40, true});
    narrow.expectShows(grid, c.place);
    wide.expectShows(grid, c.place);
    EXPECT_TRUE(wroteChangesAndGapsOnly(narrow, before, grid, c.place));
    EXPECT_TRUE(narrow.cursorVisible);
    EXPECT_EQ(narrow.row, c.place.rows + 12);
    EXPECT_EQ(narrow.column, c.place.columns + 40);

    narrow.feed(presenter.finish(grid, Cursor{12, 40, true}, c.size));
    EXPECT_TRUE(narrow.errors.empty()) << narrow.errors.front();
    narrow.expectShows(grid, c.place);
    EXPECT_EQ(narrow.row, std::min(c.place.rows + 25, c.size.rows));
    EXPECT_EQ(narrow.column, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, PresenterPlaceTest,
                         ::testing::Values(PlaceCase{"Exact", Exact, Place{0, 0}},
                                           PlaceCase{"Large", Large, LargePlace},
                                           PlaceCase{"OneToSpare", {26, 81}, Place{0, 0}},
                                           PlaceCase{"TwoToSpare", {27, 82}, Place{1, 1}},
                                           PlaceCase{"WideOf24Rows", {24, 100}, Place{0, 10}},
                                           PlaceCase{"Tall", {60, 80}, Place{17, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A new size, with no redraw asked for, clears the terminal and draws the whole grid at the place
// it has in the new size, and the next frame sends only what changed there.
TEST(PresenterResize, NewSizeDrawsTheGridAtItsNewPlace) {
    Presenter presenter;
    ScreenGrid grid = allCodes();
    TerminalModel first(Exact);
    first.feed(presenter.frame(grid, Cursor{}, Exact).bytes);
    for (const auto& [size, place] : {std::pair{Large, LargePlace}, std::pair{Exact, Place{}},
                                      std::pair{TerminalSize{31, 90}, Place{3, 5}}}) {
        SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
        TerminalModel resized(size);
        resized.feed(presenter.frame(grid, Cursor{}, size).bytes);
        EXPECT_TRUE(resized.errors.empty()) << resized.errors.front();
        EXPECT_EQ(resized.erases, 1);
        resized.expectShows(grid, place);
        resized.expectNothingBeside(place);
        const ScreenGrid before = grid;
        put(grid, 5, 5, grid.at(5, 5).code == 'x' ? "y" : "x");
        resized.feed(presenter.frame(grid, Cursor{}, size).bytes);
        EXPECT_TRUE(wroteChangesAndGapsOnly(resized, before, grid, place));
        resized.expectShows(grid, place);
    }
}

// A redraw request sends every cell again onto a cleared terminal.
TEST_F(PresenterTest, RedrawRequestResendsEverything) {
    const ScreenGrid grid = allCodes();
    show(grid);
    presenter.requestRedraw();
    TerminalModel lost(Exact);
    lost.feed(presenter.frame(grid, Cursor{}, Exact).bytes);
    EXPECT_TRUE(lost.errors.empty());
    lost.expectShows(grid);
    EXPECT_EQ(lost.erases, 1);
    EXPECT_TRUE(wroteChangesAndGapsOnly(lost, erasedGrid(), grid));
    EXPECT_FALSE(lost.cursorVisible);
}

// A hidden cursor is never shown; a visible one stands at the cursor's cell after each frame.
TEST_F(PresenterTest, CursorVisibility) {
    ScreenGrid grid = blankGrid();
    std::string all = show(grid, Cursor{3, 4, false});
    put(grid, 3, 4, "abc");
    all += show(grid, Cursor{3, 7, false});
    EXPECT_EQ(all.find("\x1b[?25h"), std::string::npos);
    EXPECT_FALSE(model.cursorVisible);

    show(grid, Cursor{10, 20, true});
    EXPECT_TRUE(model.cursorVisible);
    EXPECT_EQ(model.row, 10);
    EXPECT_EQ(model.column, 20);

    put(grid, 1, 1, "z");
    show(grid, Cursor{10, 20, true});
    EXPECT_TRUE(model.cursorVisible);
    EXPECT_EQ(model.row, 10);
    EXPECT_EQ(model.column, 20);

    show(grid, Cursor{10, 20, false});
    EXPECT_FALSE(model.cursorVisible);
}

// The changed flag tells whether the grid or the cursor differ from the previous frame's.
TEST_F(PresenterTest, ChangedFlag) {
    ScreenGrid grid = blankGrid();
    EXPECT_TRUE(presenter.frame(grid, Cursor{}, Exact).changed);
    EXPECT_FALSE(presenter.frame(grid, Cursor{}, Exact).changed);
    EXPECT_TRUE(presenter.frame(grid, Cursor{2, 1, false}, Exact).changed);
    grid.at(4, 4).code = 'x';
    EXPECT_TRUE(presenter.frame(grid, Cursor{2, 1, false}, TerminalSize{10, 10}).changed);
    EXPECT_FALSE(presenter.frame(grid, Cursor{2, 1, false}, Exact).changed);
}

struct FinishCase {
    const char* name;
    int lastTextRow;  // 0: a blank grid
    int cursorRow;    // where the screen's cursor stands
    TerminalSize terminal;
    bool cursorVisible;
    int expectedRow;
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const FinishCase& c, std::ostream* os) { *os << c.name; }

class PresenterFinishTest : public ::testing::TestWithParam<FinishCase> {};

// The finish frame leaves the cursor at column 1 where the screen's cursor stands or below the last
// text if that is lower, within the terminal's own height and without any line end, in the
// terminal's own colours; text stays as it was drawn, centred in a larger terminal, and a blank
// screen is erased in the terminal's own colours, its cursor row counted from the terminal's top.
TEST_P(PresenterFinishTest, CursorBelowLastText) {
    const FinishCase& c = GetParam();
    const TerminalSize size = c.terminal;
    const Place place{std::max(0, (size.rows - Rows) / 2),
                      std::max(0, (size.columns - Columns) / 2)};
    ScreenGrid grid = blankGrid();
    if (c.lastTextRow > 0) put(grid, c.lastTextRow, 30, "Illegal function call");
    // A no-break space shows nothing, so it is no text either.
    if (c.lastTextRow < Rows - 1) grid.at(c.lastTextRow + 1, 1).code = 0xFF;
    Presenter presenter;
    TerminalModel model(size);
    model.feed(presenter.frame(grid, Cursor{5, 5, false}, size).bytes);
    const std::string bytes = presenter.finish(grid, Cursor{c.cursorRow, 5, c.cursorVisible}, size);
    model.feed(bytes);
    EXPECT_TRUE(model.errors.empty());
    EXPECT_EQ(model.row, c.expectedRow);
    EXPECT_EQ(model.column, 1);
    EXPECT_EQ(model.cursorVisible, c.cursorVisible);
    EXPECT_EQ(bytes.find_first_of("\r\n"), std::string::npos);
    EXPECT_TRUE(model.ownColours());
    if (c.lastTextRow == 0) {
        model.expectErasedInOwnColours();
    } else {
        model.expectShows(grid, place);
        model.expectNothingBeside(place);
    }
}

constexpr TerminalSize Short{24, Columns};
constexpr TerminalSize Tall{40, Columns};

INSTANTIATE_TEST_SUITE_P(
    Cases, PresenterFinishTest,
    ::testing::Values(FinishCase{"BlankScreen", 0, 1, Exact, true, 1},
                      FinishCase{"ClearedThenLineEnd", 0, 2, Exact, true, 2},
                      FinishCase{"ReportOnRow3", 3, 1, Exact, true, 4},
                      FinishCase{"CursorBelowReport", 2, 4, Exact, true, 4},
                      FinishCase{"HiddenCursor", 3, 1, Exact, false, 4},
                      FinishCase{"TextOnRow24", 24, 24, Exact, true, 25},
                      FinishCase{"TextOnRow25", 25, 24, Exact, true, 25},
                      // 15 rows to spare: the grid's rows are the terminal's 8 to 32.
                      FinishCase{"TallTerminal", 25, 24, Tall, true, 33},
                      FinishCase{"ClearedOn24Rows", 0, 2, Short, true, 2},
                      FinishCase{"ReportOnRow3Of24", 3, 1, Short, true, 4},
                      FinishCase{"TextOnRow24Of24", 24, 24, Short, true, 24},
                      FinishCase{"TextOnRow25Of24", 25, 24, Short, true, 24},
                      // The grid's rows are the terminal's 10 to 34.
                      FinishCase{"ClearedCentred", 0, 2, Large, true, 2},
                      FinishCase{"ReportOnRow3Centred", 3, 1, Large, true, 13},
                      FinishCase{"CursorBelowReportCentred", 2, 4, Large, true, 13},
                      FinishCase{"TextOnRow25Centred", 25, 24, Large, true, 35}),
    [](const auto& info) { return std::string(info.param.name); });

// The finish frame sends changes still pending, and in a small terminal replaces the notice with
// what fits of the grid.
TEST(PresenterFinish, DrawsPendingChangesAndFitsSmallTerminal) {
    ScreenGrid grid = blankGrid();
    Presenter presenter;
    TerminalModel model(Exact);
    model.feed(presenter.frame(grid, Cursor{}, Exact).bytes);
    put(grid, 2, 1, "last words");
    model.feed(presenter.finish(grid, Cursor{}, Exact));
    EXPECT_TRUE(model.errors.empty());
    model.expectShows(grid);
    EXPECT_EQ(model.row, 3);

    const TerminalSize small{10, 40};
    Presenter shrunk;
    TerminalModel smallModel(small);
    smallModel.feed(shrunk.frame(grid, Cursor{}, small).bytes);
    smallModel.feed(shrunk.finish(grid, Cursor{}, small));
    EXPECT_TRUE(smallModel.errors.empty()) << smallModel.errors.front();
    smallModel.expectShows(grid);
    EXPECT_EQ(smallModel.rowText(2).substr(0, 10), "last words");
    EXPECT_EQ(smallModel.row, 3);
}

// A frame that leaves the grid blank is the terminal's erase alone, however much the terminal
// showed: no cell is written one by one.
TEST_F(PresenterTest, ClearedGridIsOneErase) {
    show(allCodes());
    const ScreenGrid blank = blankGrid();
    const std::string bytes = show(blank);
    EXPECT_EQ(model.erases, 1);
    EXPECT_EQ(model.glyphsWritten, 0);
    EXPECT_EQ(bytes, "\x1b[2J") << visible(bytes);
    model.expectShows(blank);
}

// A frame with more cells to clear than to draw erases the terminal and draws what is not blank,
// in fewer bytes than the changed cells alone would take; a frame of a few changes on a full
// screen never erases it.
TEST_F(PresenterTest, EraseWhereItIsCheaper) {
    ScreenGrid title = blankGrid();
    for (int row = 2; row <= 20; ++row) put(title, row, 5, "Title line of the screen shown first");
    show(title);
    ScreenGrid playfield = blankGrid();
    put(playfield, 10, 30, "\xC9\xCB\xCB\xBB");
    put(playfield, 12, 40, "\xEB");
    put(playfield, 22, 1, "Status line");
    int changed = 0;
    for (std::size_t i = 0; i < title.cells.size(); ++i) {
        if (model.glyphOf(title.cells[i].code) != model.glyphOf(playfield.cells[i].code)) {
            ++changed;
        }
    }
    const std::string bytes = show(playfield);
    EXPECT_EQ(model.erases, 1);
    EXPECT_LT(bytes.size(), static_cast<std::size_t>(changed)) << visible(bytes);
    EXPECT_TRUE(wroteChangesAndGapsOnly(model, erasedGrid(), playfield));
    model.expectShows(playfield);

    put(playfield, 12, 40, " \xEB");
    put(playfield, 2, 5, "x");
    show(playfield);
    EXPECT_EQ(model.erases, 0);
    model.expectShows(playfield);
}

struct GapCase {
    const char* name;
    const char* before;  // a row's cells from column 10 as the terminal shows them
    const char* after;   // and as the next frame has them
    int written;         // the cells the frame writes
    int moves;
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const GapCase& c, std::ostream* os) { *os << c.name; }

class PresenterGapTest : public PresenterTest, public ::testing::WithParamInterface<GapCase> {};

// Between two changed cells of a row, unchanged blanks are written with them (so no pixel an old
// glyph left in them survives), up to four of them, after a glyph of ambiguous width too; a longer
// gap, or one holding anything but blanks, is moved over.
TEST_P(PresenterGapTest, BlanksBetweenChangesAreWritten) {
    const GapCase& c = GetParam();
    ScreenGrid grid = blankGrid();
    put(grid, 8, 10, c.before);
    show(grid);
    put(grid, 8, 10, c.after);
    const std::string bytes = show(grid);
    EXPECT_EQ(model.glyphsWritten, c.written) << visible(bytes);
    EXPECT_EQ(model.moves, c.moves) << visible(bytes);
    model.expectShows(grid);
    wide.expectShows(grid);
}

INSTANTIATE_TEST_SUITE_P(Cases, PresenterGapTest,
                         ::testing::Values(GapCase{"OneBlank", "\xDB \xDB", "  x", 3, 1},
                                           GapCase{"FourBlanks", "\xDB    \xDB", "     x", 6, 1},
                                           GapCase{"FiveBlanks", "\xDB     \xDB", "      x", 2, 2},
                                           GapCase{"UnchangedLetter", "\xDBq\xDB", " qx", 2, 2},
                                           GapCase{"AfterAmbiguousGlyph", "a  b", "\xEB  c", 4, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A terminal of 24 rows shows rows 1 to 24 while row 25 shows nothing; text on row 25 brings the
// notice, naming the 25 rows it needs, and a blank row 25 the grid again.
TEST(PresenterHeight, TwentyFourRowsWhileTheLegendRowIsBlank) {
    const TerminalSize short24{24, 80};
    Presenter presenter;
    TerminalModel model(short24);
    ScreenGrid grid = blankGrid();
    put(grid, 1, 1, "top row");
    put(grid, 24, 1, "row twenty-four");
    model.feed(presenter.frame(grid, Cursor{}, short24).bytes);
    EXPECT_TRUE(model.errors.empty()) << model.errors.front();
    model.expectShows(grid);

    put(grid, 25, 1, "legend");
    model.feed(presenter.frame(grid, Cursor{}, short24).bytes);
    EXPECT_NE(model.rowText(12).find("at least 80 x 25"), std::string::npos) << model.rowText(12);
    EXPECT_EQ(model.rowText(1), std::string(80, ' '));
    EXPECT_EQ(model.rowText(24), std::string(80, ' '));

    put(grid, 25, 1, "      ");
    model.feed(presenter.frame(grid, Cursor{}, short24).bytes);
    EXPECT_TRUE(model.errors.empty()) << model.errors.front();
    model.expectShows(grid);

    const TerminalSize short23{23, 80};
    TerminalModel shorter(short23);
    shorter.feed(presenter.frame(grid, Cursor{}, short23).bytes);
    EXPECT_NE(shorter.rowText(12).find("at least 80 x 24"), std::string::npos)
        << shorter.rowText(12);
}

class PresenterAsciiTest : public ::testing::Test {
  protected:
    std::string show(const ScreenGrid& grid) {
        std::string bytes = presenter.frame(grid, Cursor{}, Exact).bytes;
        model.feed(bytes);
        EXPECT_TRUE(model.errors.empty()) << model.errors.front() << ": " << visible(bytes);
        return bytes;
    }

    Presenter presenter{TerminalCharset::AsciiWithLineDrawing};
    TerminalModel model{Exact, false, TerminalCharset::AsciiWithLineDrawing};
};

// On an ASCII terminal every one of the 256 codes shows as its stand-in in its own cell, with no
// byte outside 7-bit ASCII, and codes with the same stand-in are no change to the terminal.
TEST_F(PresenterAsciiTest, EveryCodeInOneColumn) {
    ScreenGrid grid = allCodes();
    const std::string bytes = show(grid);
    model.expectShows(grid);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(),
                            [](char byte) { return static_cast<unsigned char>(byte) < 0x80; }));
    for (Cell& cell : grid.cells) {
        if (cell.code == 0xC9) cell.code = 0xDA;  // ╔ and ┌ are both the corner of the line set
    }
    EXPECT_EQ(show(grid), "");
}

// The line-drawing set is chosen before a box line and ASCII again only before a character the
// two sets draw differently; the finish leaves the terminal on ASCII.
TEST_F(PresenterAsciiTest, SwitchesSetsOnlyWhereTheyDiffer) {
    ScreenGrid grid = blankGrid();
    put(grid, 3, 1,
        "\xC9\xCD"
        "A1 \xCD\xBB"
        "ab\xCD"
        "9");
    show(grid);
    model.expectShows(grid);
    EXPECT_EQ(model.setSwitches, 3);
    model.feed(presenter.finish(grid, Cursor{}, Exact));
    EXPECT_TRUE(model.errors.empty()) << model.errors.front();
    EXPECT_FALSE(model.lineDrawing);
}

// A redraw does not trust the set another program left chosen: the letters after it come out as
// letters.
TEST_F(PresenterAsciiTest, RedrawChoosesTheSetAgain) {
    ScreenGrid grid = blankGrid();
    put(grid, 3, 1,
        "\xC9\xCD\xBB"
        "a");
    show(grid);
    ASSERT_FALSE(model.lineDrawing);
    model.feed("\x1b(0");
    presenter.requestRedraw();
    put(grid, 4, 1, "herd");
    show(grid);
    model.expectShows(grid);
}
}  // namespace
