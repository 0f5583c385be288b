#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/Cp437.h"
#include "console/Presenter.h"

namespace {
constexpr int Rows = ScreenGrid::Rows;
constexpr int Columns = ScreenGrid::Columns;
constexpr TerminalSize Exact{Rows, Columns};

// The terminal's colour number for each PC colour number (the PC counts blue first, the
// terminal red first).
constexpr int AnsiOfPc[] = {0, 4, 2, 6, 1, 5, 3, 7};

// A strict model of the terminal the presenter writes to: it understands exactly the sequences a
// presenter may send (absolute and relative moves, colours, clear, cursor visibility) with
// automatic margins off, and records as an error anything else: a raw control byte, an unknown
// sequence, a glyph written in the terminal's default colours.
class TerminalModel {
  public:
    struct ModelCell {
        char32_t glyph = U'?';
        int attribute = -1;  // -1: never written with explicit colours
    };

    explicit TerminalModel(TerminalSize size, bool ambiguousWide = false)
        : size_(size),
          ambiguousWide_(ambiguousWide),
          cells_(static_cast<std::size_t>(size.rows) * size.columns) {}

    void feed(const std::string& bytes) {
        glyphsWritten = 0;
        moves = 0;
        colourChanges = 0;
        std::size_t i = 0;
        while (i < bytes.size()) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            if (byte == 0x1B) {
                i = sequence(bytes, i);
            } else if (byte < 0x20 || byte == 0x7F) {
                errors.push_back("raw control byte " + std::to_string(byte));
                ++i;
            } else {
                i = glyph(bytes, i);
            }
        }
    }

    const ModelCell& at(int row, int column) const {
        return cells_[(row - 1) * size_.columns + (column - 1)];
    }
    // Every cell of the grid that the terminal can show, glyph and colours, as the terminal has it.
    void expectShows(const ScreenGrid& grid) const {
        int mismatches = 0;
        for (int r = 1; r <= std::min(Rows, size_.rows); ++r) {
            for (int c = 1; c <= std::min(Columns, size_.columns); ++c) {
                const Cell& cell = grid.at(r, c);
                const ModelCell& shown = at(r, c);
                if (shown.glyph != Cp437::glyph(cell.code) || shown.attribute != cell.attribute) {
                    if (++mismatches <= 5) {
                        ADD_FAILURE() << "cell " << r << "," << c << " code " << int(cell.code)
                                      << " shows U+" << std::hex << std::uint32_t(shown.glyph)
                                      << " attribute " << shown.attribute;
                    }
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
    // The text of one row, as far as it is ASCII.
    std::string rowText(int row) const {
        std::string out;
        for (int c = 1; c <= size_.columns; ++c) {
            const char32_t g = at(row, c).glyph;
            out += g < 0x80 ? static_cast<char>(g) : '#';
        }
        return out;
    }

    int row = 1;
    int column = 1;
    bool cursorVisible = true;
    std::vector<std::string> errors;
    // Counts of the last feed.
    int glyphsWritten = 0;
    int moves = 0;
    int colourChanges = 0;

  private:
    std::size_t sequence(const std::string& bytes, std::size_t i) {
        if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
            errors.push_back("escape not followed by [");
            return i + 1;
        }
        std::size_t j = i + 2;
        bool privateMode = false;
        if (j < bytes.size() && bytes[j] == '?') {
            privateMode = true;
            ++j;
        }
        std::vector<int> params;
        std::string current;
        bool any = false;
        while (j < bytes.size() &&
               (std::isdigit(static_cast<unsigned char>(bytes[j])) || bytes[j] == ';')) {
            any = true;
            if (bytes[j] == ';') {
                params.push_back(current.empty() ? -1 : std::stoi(current));
                current.clear();
            } else {
                current += bytes[j];
            }
            ++j;
        }
        if (any) params.push_back(current.empty() ? -1 : std::stoi(current));
        if (j >= bytes.size()) {
            errors.push_back("unfinished sequence");
            return j;
        }
        const char final = bytes[j];
        auto param = [&](std::size_t k, int fallback) {
            return k < params.size() && params[k] >= 0 ? params[k] : fallback;
        };
        if (privateMode) {
            if (params == std::vector<int>{25} && (final == 'h' || final == 'l')) {
                cursorVisible = final == 'h';
            } else {
                errors.push_back(std::string("unknown private sequence ") + final);
            }
        } else if (final == 'H') {
            row = param(0, 1);
            column = param(1, 1);
            ++moves;
            if (row < 1 || row > size_.rows || column < 1 || column > size_.columns) {
                errors.push_back("move outside the terminal");
            }
        } else if (final == 'C' || final == 'D') {
            column += (final == 'C' ? 1 : -1) * param(0, 1);
            ++moves;
            if (column < 1 || column > size_.columns) errors.push_back("move outside the row");
        } else if (final == 'J' && param(0, 0) == 2) {
            for (ModelCell& cell : cells_) cell = ModelCell{U' ', -1};
        } else if (final == 'm') {
            ++colourChanges;
            colours(params.empty() ? std::vector<int>{0} : params);
        } else {
            errors.push_back(std::string("unknown sequence ") + final);
        }
        return j + 1;
    }

    void colours(const std::vector<int>& params) {
        for (int p : params) {
            if (p <= 0) {
                foreground_ = background_ = -1;
                blink_ = false;
            } else if (p == 5) {
                blink_ = true;
            } else if (p >= 30 && p <= 37) {
                foreground_ = pcOf(p - 30);
            } else if (p >= 90 && p <= 97) {
                foreground_ = pcOf(p - 90) + 8;
            } else if (p >= 40 && p <= 47) {
                background_ = pcOf(p - 40);
            } else {
                errors.push_back("unexpected colour parameter " + std::to_string(p));
            }
        }
    }
    static int pcOf(int ansi) {
        for (int pc = 0; pc < 8; ++pc) {
            if (AnsiOfPc[pc] == ansi) return pc;
        }
        return -1;
    }

    std::size_t glyph(const std::string& bytes, std::size_t i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t ch = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            if (i + k >= bytes.size()) {
                errors.push_back("cut UTF-8 sequence");
                return bytes.size();
            }
            ch = (ch << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        }
        if (ch >= 0x80 && ch < 0xA0) errors.push_back("C1 control character");
        if (foreground_ < 0 || background_ < 0) errors.push_back("glyph in default colours");
        ++glyphsWritten;
        if (row >= 1 && row <= size_.rows && column >= 1 && column <= size_.columns) {
            cells_[(row - 1) * size_.columns + (column - 1)] =
                ModelCell{ch, foreground_ < 0 || background_ < 0
                                  ? -1
                                  : foreground_ | background_ << 4 | (blink_ ? 0x80 : 0)};
        }
        // Automatic margins are off: the cursor stops at the last column.
        const auto code = Cp437::fromGlyph(ch);
        const int width = ambiguousWide_ && code && Cp437::ambiguousWidth(*code) ? 2 : 1;
        column = std::min(column + width, size_.columns);
        return i + length;
    }

    TerminalSize size_;
    bool ambiguousWide_;
    std::vector<ModelCell> cells_;
    int foreground_ = -1;
    int background_ = -1;
    bool blink_ = false;
};

// A grid holding every one of the 256 codes, several times over, in attribute 0x07.
ScreenGrid allCodes() {
    ScreenGrid grid;
    for (std::size_t i = 0; i < grid.cells.size(); ++i) {
        grid.cells[i] = Cell{static_cast<std::uint8_t>(i * 7 % 256), ScreenGrid::Attribute};
    }
    return grid;
}

ScreenGrid blankGrid() {
    ScreenGrid grid;
    for (int c = 1; c <= Columns; ++c) grid.at(Rows, c).code = 0;
    return grid;
}

void put(ScreenGrid& grid, int row, int column, std::string_view text) {
    for (char ch : text) grid.at(row, column++).code = static_cast<std::uint8_t>(ch);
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
    // Presents and feeds the bytes to the model; returns them.
    std::string show(const ScreenGrid& grid, const Cursor& cursor = Cursor{},
                     TerminalSize size = Exact) {
        std::string bytes = presenter.frame(grid, cursor, size).bytes;
        model.feed(bytes);
        EXPECT_TRUE(model.errors.empty()) << model.errors.front();
        return bytes;
    }

    Presenter presenter;
    TerminalModel model{Exact};
};

// The first frame shows every cell of a grid of all 256 codes as its glyph, and no control byte.
TEST_F(PresenterTest, FirstFrameShowsEveryCodeAsGlyph) {
    const ScreenGrid grid = allCodes();
    show(grid);
    model.expectShows(grid);
    EXPECT_EQ(model.glyphsWritten, Rows * Columns);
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

    TerminalModel wide(Exact, true);
    Presenter fresh;
    wide.feed(fresh.frame(grid, Cursor{}, Exact).bytes);
    EXPECT_TRUE(wide.errors.empty());
    wide.expectShows(grid);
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

// A terminal smaller than the grid gets a notice once; grown again, it gets the whole grid.
TEST_F(PresenterTest, SmallTerminalNoticeAndRecovery) {
    ScreenGrid grid = allCodes();
    show(grid);

    const TerminalSize small{24, 80};
    TerminalModel smallModel(small);
    smallModel.feed(presenter.frame(grid, Cursor{}, small).bytes);
    EXPECT_TRUE(smallModel.errors.empty());
    EXPECT_NE(smallModel.rowText(1).find("80 x 25"), std::string::npos) << smallModel.rowText(1);
    EXPECT_EQ(smallModel.rowText(2), std::string(80, ' '));

    grid.at(2, 2).code = 'q';
    EXPECT_EQ(presenter.frame(grid, Cursor{}, small).bytes, "");

    const TerminalSize narrower{30, 60};
    TerminalModel narrowModel(narrower);
    narrowModel.feed(presenter.frame(grid, Cursor{}, narrower).bytes);
    EXPECT_TRUE(narrowModel.errors.empty());
    EXPECT_NE(narrowModel.rowText(1).find("window"), std::string::npos);

    TerminalModel grown(TerminalSize{30, 100});
    grown.feed(presenter.frame(grid, Cursor{}, TerminalSize{30, 100}).bytes);
    EXPECT_TRUE(grown.errors.empty());
    grown.expectShows(grid);
    EXPECT_EQ(grown.glyphsWritten, Rows * Columns);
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
    EXPECT_EQ(lost.glyphsWritten, Rows * Columns);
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
    int terminalRows;
    bool cursorVisible;
    int expectedRow;
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const FinishCase& c, std::ostream* os) { *os << c.name; }

class PresenterFinishTest : public ::testing::TestWithParam<FinishCase> {};

// The finish frame leaves the cursor at column 1 where the screen's cursor stands or below the last
// text if that is lower, without any line end.
TEST_P(PresenterFinishTest, CursorBelowLastText) {
    const FinishCase& c = GetParam();
    const TerminalSize size{c.terminalRows, Columns};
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
    EXPECT_TRUE(bytes.ends_with("\x1b[0m"));
    model.expectShows(grid);
}

INSTANTIATE_TEST_SUITE_P(Cases, PresenterFinishTest,
                         ::testing::Values(FinishCase{"BlankScreen", 0, 1, 25, true, 1},
                                           FinishCase{"ClearedThenLineEnd", 0, 2, 25, true, 2},
                                           FinishCase{"ReportOnRow3", 3, 1, 25, true, 4},
                                           FinishCase{"CursorBelowReport", 2, 4, 25, true, 4},
                                           FinishCase{"HiddenCursor", 3, 1, 25, false, 4},
                                           FinishCase{"TextOnRow24", 24, 24, 25, true, 25},
                                           FinishCase{"TextOnRow25", 25, 24, 25, true, 25},
                                           FinishCase{"TallTerminal", 25, 24, 40, true, 26}),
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
    EXPECT_TRUE(smallModel.errors.empty());
    smallModel.expectShows(grid);
    EXPECT_EQ(smallModel.rowText(2).substr(0, 10), "last words");
    EXPECT_EQ(smallModel.row, 3);
}
}  // namespace
