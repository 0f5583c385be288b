#include "console/terminal/Presenter.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <string_view>

#include "console/terminal/Cp437.h"

namespace {
constexpr int Rows = ScreenGrid::Rows;
constexpr int Columns = ScreenGrid::Columns;

constexpr std::string_view Csi = "\x1b[";
constexpr std::string_view HideCursor = "\x1b[?25l";
constexpr std::string_view ShowCursor = "\x1b[?25h";
// The scrolling region is reset too: the single-line moves up and down rely on the margins being
// the terminal's first and last rows, where alone they would scroll.
constexpr std::string_view ClearScreen = "\x1b[r\x1b[H\x1b[2J";
constexpr std::string_view ResetAttributes = "\x1b[0m";
// Escapes followed by a single character are spelt in octal, which stops after three digits: a
// hexadecimal escape would take the "7" or "D" after it as one of its own.
// One line up or down, column kept; two bytes against three of the control sequences.
constexpr std::string_view LineUp = "\033M";
constexpr std::string_view LineDown = "\033D";
// The terminal keeps one saved cursor position, with the colours set at the time.
constexpr std::string_view SaveCursor = "\0337";
constexpr std::string_view RestoreCursor = "\0338";
constexpr std::string_view Notice = "Please make this window at least 80 x 25.";

// Every order of a frame's runs is weighed while there are at most this many, enough for a herder
// pushing an elephant; the search's work more than doubles with each run, so larger frames (a
// whole screen, many figures at once) go in reading order.
constexpr std::size_t OrderSearchLimit = 6;

// The PC's colour numbers (blue first) in the order of the terminal's colour numbers (red first).
constexpr int AnsiColourOfPc[] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int ForegroundBase = 30;
constexpr int BrightForegroundBase = 90;
constexpr int BackgroundBase = 40;
constexpr int Blink = 5;
constexpr std::uint8_t ColourMask = 0x07;
constexpr std::uint8_t BrightBit = 0x08;
constexpr int BackgroundShift = 4;
constexpr std::uint8_t BlinkBit = 0x80;

// Cells that show nothing: where the last text of the screen ends.
bool isBlank(std::uint8_t code) { return code == 0x00 || code == 0x20 || code == 0xFF; }

void appendNumber(std::string& out, int n) { out += std::to_string(n); }

void appendUtf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

// The absolute move, with the parameters the terminal takes as given left out.
std::string absoluteMove(int row, int column) {
    std::string out(Csi);
    if (row != 1 || column != 1) appendNumber(out, row);
    if (column != 1) {
        out += ';';
        appendNumber(out, column);
    }
    out += 'H';
    return out;
}

// A move by a distance, or to a place, along one axis; a parameter of one is left out.
std::string oneAxisMove(int parameter, char final) {
    std::string out(Csi);
    if (parameter != 1) appendNumber(out, parameter);
    out += final;
    return out;
}

// The shortest bytes from a cursor whose row (and perhaps column) is known to a cell. A line move
// scrolls only from the first or last row, and the target, inside the terminal, is never beyond.
std::string movement(std::optional<int> fromRow, std::optional<int> fromColumn, int row,
                     int column) {
    std::string best = absoluteMove(row, column);
    if (!fromRow) return best;
    if (*fromRow == row && fromColumn == column) return {};
    std::string vertical;
    if (row == *fromRow - 1) {
        vertical = LineUp;
    } else if (row == *fromRow + 1) {
        vertical = LineDown;
    } else if (row < *fromRow) {
        vertical = oneAxisMove(*fromRow - row, 'A');
    } else if (row > *fromRow) {
        vertical = oneAxisMove(row - *fromRow, 'B');
    }
    std::string horizontal;
    if (fromColumn != column) {
        horizontal = oneAxisMove(column, 'G');
        if (fromColumn) {
            std::string relative = column > *fromColumn ? oneAxisMove(column - *fromColumn, 'C')
                                                        : oneAxisMove(*fromColumn - column, 'D');
            if (relative.size() < horizontal.size()) horizontal = std::move(relative);
        }
    }
    if (vertical.size() + horizontal.size() < best.size()) best = vertical + horizontal;
    return best;
}

// Everything is reset first and both colours named, so no state of the terminal's own (bold, its
// default colours) shows through.
std::string colours(std::uint8_t attribute) {
    std::string out(Csi);
    out += "0;";
    const bool bright = (attribute & BrightBit) != 0;
    appendNumber(out, (bright ? BrightForegroundBase : ForegroundBase) +
                          AnsiColourOfPc[attribute & ColourMask]);
    out += ';';
    appendNumber(out, BackgroundBase + AnsiColourOfPc[(attribute >> BackgroundShift) & ColourMask]);
    if ((attribute & BlinkBit) != 0) {
        out += ';';
        appendNumber(out, Blink);
    }
    out += 'm';
    return out;
}

bool sameSize(const TerminalSize& a, const TerminalSize& b) {
    return a.rows == b.rows && a.columns == b.columns;
}
}  // namespace

Presenter::Frame Presenter::frame(const ScreenGrid& grid, const Cursor& cursor, TerminalSize size) {
    const bool changed = !lastGrid_ || *lastGrid_ != grid || lastCursor_ != cursor;
    remember(grid, cursor);
    std::string out;
    if (!fits(size)) {
        if (!noticeShownAt_ || !sameSize(*noticeShownAt_, size)) showNotice(out, size);
        return {out, changed};
    }
    noticeShownAt_.reset();
    if (!gridShown_) clearTerminal(out);
    drawCells(out, grid, size, SaveLast::Yes);
    putCursor(out, cursor, size);
    return {out, changed};
}

void Presenter::requestRedraw() {
    gridShown_ = false;
    noticeShownAt_.reset();
}

std::string Presenter::finish(const ScreenGrid& grid, const Cursor& cursor, TerminalSize size) {
    remember(grid, cursor);
    std::string out;
    // A terminal too small for the grid (it shows the notice) still gets what fits of it, so the
    // last screen, a fatal report say, stays readable after the program has ended.
    if (!gridShown_) clearTerminal(out);
    noticeShownAt_.reset();
    drawCells(out, grid, size, SaveLast::No);

    int lastTextRow = 0;
    for (int row = 1; row <= Rows; ++row) {
        for (int column = 1; column <= Columns; ++column) {
            if (!isBlank(grid.at(row, column).code)) lastTextRow = row;
        }
    }
    // Where the screen's cursor stands, or below the text if that is lower, but never past the
    // terminal's last row: a line end there would scroll the screen and push the text out of sight.
    const int endRow = std::max(1, std::min(std::max(lastTextRow + 1, cursor.row), size.rows));
    cursor_.row.reset();
    cursor_.column.reset();
    moveTo(out, endRow, 1);
    setCursorShown(out, cursor.visible);
    out += ResetAttributes;
    cursor_.attribute.reset();
    return out;
}

bool Presenter::fits(TerminalSize size) { return size.rows >= Rows && size.columns >= Columns; }

void Presenter::drawCells(std::string& out, const ScreenGrid& grid, TerminalSize size,
                          SaveLast save) {
    const std::vector<Run> runs = changedRuns(grid, size);
    // A cursor left on while the cells change would be seen jumping across the screen; the saved
    // cursor is only restored with it hidden, as it was when saved.
    if (!runs.empty() && cursorShown_ != false) setCursorShown(out, false);
    const std::vector<std::size_t> order = cheapestOrder(runs, grid, size);
    for (std::size_t i = 0; i < order.size(); ++i) {
        writeRun(out, runs[order[i]], grid, size, i + 1 == order.size() ? save : SaveLast::No);
    }
    gridShown_ = fits(size);
}

std::vector<Presenter::Run> Presenter::changedRuns(const ScreenGrid& grid,
                                                   TerminalSize size) const {
    const int rows = std::min(Rows, size.rows);
    const int columns = std::min(Columns, size.columns);
    std::vector<Run> runs;
    for (int row = 1; row <= rows; ++row) {
        bool open = false;
        for (int column = 1; column <= columns; ++column) {
            const Cell& cell = grid.at(row, column);
            if (gridShown_ && shown_.at(row, column) == cell) {
                open = false;
                continue;
            }
            if (open) {
                ++runs.back().length;
            } else {
                runs.push_back(Run{row, column, 1});
            }
            open = !Cp437::ambiguousWidth(cell.code);
        }
    }
    return runs;
}

// The order of the runs that costs the fewest bytes of moves and colours, found exactly over
// every order (each run's own bytes are the same in any order). The cursor after a run depends on
// that run alone, so the costs from run to run are taken once and the orders weighed as subsets.
std::vector<std::size_t> Presenter::cheapestOrder(const std::vector<Run>& runs,
                                                  const ScreenGrid& grid, TerminalSize size) const {
    const std::size_t n = runs.size();
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    if (n < 2 || n > OrderSearchLimit) return order;

    // cost[from * n + to]: from 0 is the cursor now, from j + 1 the cursor after run j.
    std::vector<int> cost((n + 1) * n);
    for (std::size_t from = 0; from <= n; ++from) {
        const TerminalCursor start = from == 0 ? cursor_ : cursorAfter(runs[from - 1], grid, size);
        for (std::size_t to = 0; to < n; ++to) {
            const Cell& first = grid.at(runs[to].row, runs[to].column);
            cost[from * n + to] = static_cast<int>(
                approach(start, runs[to].row, runs[to].column, first.attribute).size());
        }
    }

    // best[set * n + last]: the cheapest way to write the runs of the set, ending with last.
    constexpr int Unreached = std::numeric_limits<int>::max();
    const std::size_t sets = std::size_t{1} << n;
    std::vector<int> best(sets * n, Unreached);
    std::vector<std::size_t> previous(sets * n, n);
    for (std::size_t i = 0; i < n; ++i) best[(std::size_t{1} << i) * n + i] = cost[i];
    for (std::size_t set = 1; set < sets; ++set) {
        for (std::size_t last = 0; last < n; ++last) {
            const int sofar = best[set * n + last];
            if (sofar == Unreached) continue;
            for (std::size_t next = 0; next < n; ++next) {
                const std::size_t bit = std::size_t{1} << next;
                if ((set & bit) != 0) continue;
                const int total = sofar + cost[(last + 1) * n + next];
                if (total < best[(set | bit) * n + next]) {
                    best[(set | bit) * n + next] = total;
                    previous[(set | bit) * n + next] = last;
                }
            }
        }
    }
    // Of the cheapest orders, one that ends on a glyph of ambiguous width leaves its place saved.
    auto endsAmbiguous = [&](std::size_t i) {
        return Cp437::ambiguousWidth(
            grid.at(runs[i].row, runs[i].column + runs[i].length - 1).code);
    };
    std::size_t set = sets - 1;
    std::size_t last = 0;
    for (std::size_t end = 1; end < n; ++end) {
        const int here = best[set * n + end];
        const int sofar = best[set * n + last];
        if (here < sofar || (here == sofar && endsAmbiguous(end) && !endsAmbiguous(last))) {
            last = end;
        }
    }
    for (std::size_t k = n; k-- > 0;) {
        order[k] = last;
        const std::size_t before = previous[set * n + last];
        set &= ~(std::size_t{1} << last);
        last = before;
    }
    return order;
}

// The shortest bytes that bring the terminal's cursor to a cell with the colours to write it in:
// a move and the colours, or a return to the saved cursor and the colours if it differs.
std::string Presenter::approach(const TerminalCursor& from, int row, int column,
                                std::uint8_t attribute) const {
    std::string best = movement(from.row, from.column, row, column);
    if (from.attribute != attribute) best += colours(attribute);
    if (saved_ && saved_->row == row && saved_->column == column) {
        std::string restore(RestoreCursor);
        if (saved_->attribute != attribute) restore += colours(attribute);
        if (restore.size() < best.size()) best = std::move(restore);
    }
    return best;
}

Presenter::TerminalCursor Presenter::cursorAfter(const Run& run, const ScreenGrid& grid,
                                                 TerminalSize size) {
    const int last = run.column + run.length - 1;
    const Cell& cell = grid.at(run.row, last);
    TerminalCursor after{run.row, std::nullopt, cell.attribute};
    // A glyph an East Asian terminal may draw two columns wide leaves the column in doubt; so
    // does the last column, where the terminal's cursor stops without wrapping.
    if (!Cp437::ambiguousWidth(cell.code) && last < size.columns) after.column = last + 1;
    return after;
}

// Writes a run; with SaveLast::Yes a final glyph of ambiguous width has its place saved first.
// That glyph, the frame's last, is most often a figure that moves on in the next frame, from its
// own cell, which the terminal then reaches again by a restore of two bytes instead of a move of
// five or more.
void Presenter::writeRun(std::string& out, const Run& run, const ScreenGrid& grid,
                         TerminalSize size, SaveLast save) {
    const Cell& first = grid.at(run.row, run.column);
    out += approach(cursor_, run.row, run.column, first.attribute);
    cursor_ = TerminalCursor{run.row, run.column, first.attribute};
    for (int k = 0; k < run.length; ++k) {
        const int column = run.column + k;
        const Cell& cell = grid.at(run.row, column);
        setAttribute(out, cell.attribute);
        if (save == SaveLast::Yes && k + 1 == run.length && Cp437::ambiguousWidth(cell.code)) {
            const SavedCursor here{run.row, column, cell.attribute};
            if (saved_ != here) {
                out += SaveCursor;
                saved_ = here;
            }
        }
        appendUtf8(out, Cp437::glyph(cell.code));
        shown_.at(run.row, column) = cell;
    }
    cursor_ = cursorAfter(run, grid, size);
}

void Presenter::clearTerminal(std::string& out) {
    cursor_ = TerminalCursor{};
    saved_.reset();
    cursorShown_.reset();
    setCursorShown(out, false);
    setAttribute(out, ScreenGrid::Attribute);
    out += ClearScreen;
    cursor_.row = 1;
    cursor_.column = 1;
    gridShown_ = false;
}

void Presenter::showNotice(std::string& out, TerminalSize size) {
    clearTerminal(out);
    const auto room = static_cast<std::size_t>(std::max(0, size.columns));
    out += Notice.substr(0, std::min(room, Notice.size()));
    cursor_.row.reset();
    cursor_.column.reset();
    noticeShownAt_ = size;
}

void Presenter::putCursor(std::string& out, const Cursor& cursor, TerminalSize size) {
    if (cursor.visible && cursor.row <= size.rows && cursor.column <= size.columns) {
        moveTo(out, cursor.row, cursor.column);
        setCursorShown(out, true);
    } else {
        setCursorShown(out, false);
    }
}

// A plain move; never a restore of the saved cursor, which would bring back its colours and, in
// some terminals, its visibility too.
void Presenter::moveTo(std::string& out, int row, int column) {
    out += movement(cursor_.row, cursor_.column, row, column);
    cursor_.row = row;
    cursor_.column = column;
}

void Presenter::setAttribute(std::string& out, std::uint8_t attribute) {
    if (cursor_.attribute == attribute) return;
    out += colours(attribute);
    cursor_.attribute = attribute;
}

void Presenter::setCursorShown(std::string& out, bool shown) {
    if (cursorShown_ == shown) return;
    out += shown ? ShowCursor : HideCursor;
    cursorShown_ = shown;
}

void Presenter::remember(const ScreenGrid& grid, const Cursor& cursor) {
    lastGrid_ = grid;
    lastCursor_ = cursor;
}
