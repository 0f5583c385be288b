#include "console/terminal/Presenter.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "console/Cp437.h"
#include "console/terminal/AsciiGlyphs.h"
#include "console/terminal/MoveSearch.h"

namespace {
constexpr int Rows = ScreenGrid::Rows;
constexpr int Columns = ScreenGrid::Columns;
// The function-key legend's row: a terminal one row shorter plays the game while it is blank.
constexpr int LegendRow = Rows;

constexpr std::string_view HideCursor = "\x1b[?25l";
constexpr std::string_view ShowCursor = "\x1b[?25h";
// The scrolling region is reset too: the single-line moves up and down rely on the margins being
// the terminal's first and last rows, where alone they would scroll.
constexpr std::string_view ClearScreen = "\x1b[r\x1b[H\x1b[2J";
// The terminal's own erase: every cell blank in the colours set, the cursor where it stands.
constexpr std::string_view EraseScreen = "\x1b[2J";
constexpr std::string_view ResetAttributes = "\x1b[0m";
// The ASCII terminal's two character sets, chosen into G0.
constexpr std::string_view LineDrawingSet = "\x1b(0";
constexpr std::string_view AsciiSet = "\x1b(B";
// Escapes followed by a single character are spelt in octal, which stops after three digits: a
// hexadecimal escape would take the "7" after it as one of its own.
// The terminal keeps one saved cursor position, with the colours set at the time.
constexpr std::string_view SaveCursor = "\0337";
constexpr std::string_view RestoreCursor = "\0338";
constexpr std::string_view NoticeText = "Please make this window at least 80 x ";

// Unchanged blank cells between two changed ones on a row are written with them, up to this many
// in a row: a glyph drawn to the edges of its cell (a block, a box line) may leave a pixel in its
// blank neighbours, which a move over them would never clear, and a short gap of spaces costs no
// more bytes than the move. A longer gap parts two runs.
constexpr int BlankGapLimit = 4;

// The PC's colour numbers (blue first) in the order of the terminal's colour numbers (red first).
constexpr int AnsiColourOfPc[] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int ForegroundBase = 30;
constexpr int BrightForegroundBase = 90;
constexpr int BackgroundBase = 40;
constexpr int Blink = 5;
constexpr std::uint8_t ColourMask = 0x07;
constexpr std::uint8_t BrightBit = 0x08;
constexpr int BackgroundShift = 4;
constexpr std::uint8_t BackgroundMask = 0x70;
constexpr std::uint8_t BlinkBit = 0x80;
constexpr std::uint32_t LineDrawingLook = 0x100;

constexpr Cell Erased{0x20, ScreenGrid::Attribute};

// Cells that show no glyph: where the last text of the screen ends.
bool isBlank(std::uint8_t code) { return code == 0x00 || code == 0x20 || code == 0xFF; }

// A blank on black shows nothing at all.
bool showsNothing(const Cell& cell) {
    return isBlank(cell.code) && (cell.attribute & BackgroundMask) == 0;
}

// Cells alike byte for byte look alike, so a row that matches what the terminal shows has nothing
// to draw: one comparison of its bytes instead of a look-up per cell, on every pass.
bool sameCells(const ScreenGrid& a, const ScreenGrid& b, int row, int columns) {
    return std::memcmp(&a.at(row, 1), &b.at(row, 1), sizeof(Cell) * columns) == 0;
}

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

// Everything is reset first and both colours named, so no state of the terminal's own (bold, its
// default colours) shows through.
std::string colours(std::uint8_t attribute) {
    std::string out("\x1b[0;");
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
}  // namespace

bool Presenter::NoticeShown::operator==(const NoticeShown& other) const {
    return size == other.size && rows == other.rows;
}

Presenter::Origin Presenter::originIn(TerminalSize size) {
    return Origin{std::max(0, (size.rows - Rows) / 2), std::max(0, (size.columns - Columns) / 2)};
}

Presenter::Presenter(TerminalCharset charset) : charset_(charset) {
    for (int code = 0; code < static_cast<int>(looks_.size()); ++code) {
        const auto c = static_cast<std::uint8_t>(code);
        if (charset_ == TerminalCharset::Utf8) {
            looks_[code] = Cp437::glyph(c);
        } else {
            const AsciiGlyphs::StandIn standIn = AsciiGlyphs::standIn(c);
            looks_[code] = static_cast<std::uint8_t>(standIn.character) |
                           (standIn.lineDrawing ? LineDrawingLook : 0);
        }
    }
    for (Cell& cell : shown_.cells) cell = Erased;
}

Presenter::Frame Presenter::frame(const ScreenGrid& grid, const Cursor& cursor, TerminalSize size) {
    const bool changed = !lastGrid_ || *lastGrid_ != grid || lastCursor_ != cursor;
    remember(grid, cursor);
    takeSize(size);
    std::string out;
    if (!fits(size, grid)) {
        const NoticeShown notice{size, rowsNeeded(grid)};
        if (noticeShown_ != notice) showNotice(out, notice.rows);
        return {out, changed};
    }
    noticeShown_.reset();
    drawGrid(out, grid, SaveLast::Yes);
    putCursor(out, cursor);
    return {out, changed};
}

void Presenter::requestRedraw() {
    gridShown_ = false;
    noticeShown_.reset();
}

std::string Presenter::finish(const ScreenGrid& grid, const Cursor& cursor, TerminalSize size) {
    remember(grid, cursor);
    takeSize(size);
    std::string out;
    noticeShown_.reset();
    const bool nothingShown = std::all_of(grid.cells.begin(), grid.cells.end(), showsNothing);
    if (nothingShown) {
        // The program's black gives way to the terminal's own background for whoever comes next.
        out += ResetAttributes;
        out += EraseScreen;
        gridShown_ = false;
    } else {
        // A terminal too small for the grid (it shows the notice) still gets what fits of it, so
        // the last screen, a fatal report say, stays readable after the program has ended.
        drawGrid(out, grid, SaveLast::No);
    }

    int lastTextRow = 0;
    for (int row = 1; row <= Rows; ++row) {
        for (int column = 1; column <= Columns; ++column) {
            if (!isBlank(grid.at(row, column).code)) lastTextRow = row;
        }
    }
    // Where the screen's cursor stands, or below the text if that is lower, but never past the
    // terminal's last row: a line end there would scroll the screen and push the text out of sight.
    // The text stays where the grid has it; an erased screen has no place of its own left, and
    // its rows count from the terminal's top, as after the shell's clear.
    const int gridRow = std::max(lastTextRow + 1, cursor.row);
    const int endRow =
        std::max(1, std::min(nothingShown ? gridRow : terminalRow(gridRow), size.rows));
    cursor_.row.reset();
    cursor_.column.reset();
    moveTo(out, endRow, 1);
    setCursorShown(out, cursor.visible);
    if (charset_ != TerminalCharset::Utf8) useLineDrawing(out, false);
    if (!nothingShown) out += ResetAttributes;
    cursor_.attribute.reset();
    return out;
}

int Presenter::rowsNeeded(const ScreenGrid& grid) {
    for (int column = 1; column <= Columns; ++column) {
        if (!showsNothing(grid.at(LegendRow, column))) return Rows;
    }
    return Rows - 1;
}

bool Presenter::fits(TerminalSize size, const ScreenGrid& grid) {
    return size.columns >= Columns && size.rows >= rowsNeeded(grid);
}

void Presenter::takeSize(TerminalSize size) {
    if (size == size_) return;
    size_ = size;
    origin_ = originIn(size);
    gridShown_ = false;
}

int Presenter::shownRows() const { return std::min(Rows, size_.rows - origin_.rows); }

int Presenter::shownColumns() const { return std::min(Columns, size_.columns - origin_.columns); }

std::uint32_t Presenter::look(const Cell& cell) const {
    return looks_[cell.code] | static_cast<std::uint32_t>(cell.attribute) << 24;
}

// No glyph of the ASCII terminal is wider than its cell.
bool Presenter::ambiguous(std::uint8_t code) const {
    return charset_ == TerminalCharset::Utf8 && Cp437::ambiguousWidth(code);
}

// Either what changed, or an erase and every cell that is not blank, whichever is fewer bytes;
// always the erase when nothing is left to draw, so that no trace of the old screen stays.
void Presenter::drawGrid(std::string& out, const ScreenGrid& grid, SaveLast save) {
    if (!gridShown_) {
        clearTerminal(out);
        drawCells(out, grid, save);
        return;
    }
    const int rows = shownRows();
    const int columns = shownColumns();
    int changed = 0;
    for (int row = 1; row <= rows; ++row) {
        if (sameCells(shown_, grid, row, columns)) continue;
        for (int column = 1; column <= columns; ++column) {
            if (!looksSame(shown_.at(row, column), grid.at(row, column))) ++changed;
        }
    }
    // Counted only as far as it decides anything: past `changed`, the changes win.
    int drawnAfterErase = 0;
    for (int row = 1; row <= rows && drawnAfterErase < changed; ++row) {
        for (int column = 1; column <= columns && drawnAfterErase < changed; ++column) {
            if (!looksSame(Erased, grid.at(row, column))) ++drawnAfterErase;
        }
    }
    if (changed == 0 || drawnAfterErase >= changed) {
        drawCells(out, grid, save);
        return;
    }
    Presenter erased = *this;
    std::string afresh;
    erased.eraseGrid(afresh);
    erased.drawCells(afresh, grid, save);
    if (drawnAfterErase > 0) {
        std::string changes;
        drawCells(changes, grid, save);
        if (changes.size() <= afresh.size()) {
            out += changes;
            return;
        }
    }
    *this = erased;
    out += afresh;
}

void Presenter::drawCells(std::string& out, const ScreenGrid& grid, SaveLast save) {
    const std::vector<Run> runs = changedRuns(grid);
    // A cursor left on while the cells change would be seen jumping across the screen; the saved
    // cursor is only restored with it hidden, as it was when saved.
    if (!runs.empty() && cursorShown_ != false) setCursorShown(out, false);
    const auto cost = [&](std::size_t from, std::size_t to) {
        const TerminalCursor start = from == 0 ? cursor_ : cursorAfter(runs[from - 1], grid);
        const Cell& first = grid.at(runs[to].row, runs[to].column);
        return static_cast<int>(approach(start, terminalRow(runs[to].row),
                                         terminalColumn(runs[to].column), first.attribute)
                                    .size());
    };
    // Of the cheapest orders, one that ends on a glyph of ambiguous width leaves its place saved.
    const auto endsAmbiguous = [&](std::size_t i) {
        return ambiguous(grid.at(runs[i].row, runs[i].column + runs[i].length - 1).code);
    };
    const std::vector<std::size_t> order =
        MoveSearch::cheapestOrder(runs.size(), cost, endsAmbiguous);
    for (std::size_t i = 0; i < order.size(); ++i) {
        writeRun(out, runs[order[i]], grid, i + 1 == order.size() ? save : SaveLast::No);
    }
    gridShown_ = fits(size_, grid);
}

std::vector<Presenter::Run> Presenter::changedRuns(const ScreenGrid& grid) const {
    const int rows = shownRows();
    const int columns = shownColumns();
    std::vector<Run> runs;
    for (int row = 1; row <= rows; ++row) {
        if (sameCells(shown_, grid, row, columns)) continue;
        int lastChanged = 0;  // the column of the row's last changed cell so far
        bool lastAmbiguous = false;
        bool gapBlank = true;  // every cell since lastChanged is blank
        for (int column = 1; column <= columns; ++column) {
            const Cell& cell = grid.at(row, column);
            if (looksSame(shown_.at(row, column), cell)) {
                gapBlank = gapBlank && isBlank(cell.code);
                continue;
            }
            const int gap = column - lastChanged - 1;
            if (lastChanged == 0 || !gapBlank || gap > BlankGapLimit) {
                runs.push_back(Run{row, column, 1});
            } else if (lastAmbiguous) {
                // The cell after a glyph of ambiguous width starts a run of its own.
                runs.push_back(Run{row, lastChanged + 1, gap + 1});
            } else {
                runs.back().length = column - runs.back().column + 1;
            }
            lastChanged = column;
            lastAmbiguous = ambiguous(cell.code);
            gapBlank = true;
        }
    }
    return runs;
}

// The shortest bytes that bring the terminal's cursor to a cell (the terminal's row and column)
// with the colours to write it in: a move and the colours, or a return to the saved cursor and the
// colours if it differs.
std::string Presenter::approach(const TerminalCursor& from, int row, int column,
                                std::uint8_t attribute) const {
    std::string best = MoveSearch::shortestMove(from.row, from.column, row, column);
    if (from.attribute != attribute) best += colours(attribute);
    if (saved_ && saved_->row == row && saved_->column == column) {
        std::string restore(RestoreCursor);
        if (saved_->attribute != attribute) restore += colours(attribute);
        if (restore.size() < best.size()) best = std::move(restore);
    }
    return best;
}

Presenter::TerminalCursor Presenter::cursorAfter(const Run& run, const ScreenGrid& grid) const {
    const int last = run.column + run.length - 1;
    const Cell& cell = grid.at(run.row, last);
    TerminalCursor after{terminalRow(run.row), std::nullopt, cell.attribute};
    // A glyph an East Asian terminal may draw two columns wide leaves the column in doubt; so
    // does the terminal's last column, where its cursor stops without wrapping.
    if (!ambiguous(cell.code) && terminalColumn(last) < size_.columns) {
        after.column = terminalColumn(last) + 1;
    }
    return after;
}

// Writes a run; with SaveLast::Yes a final glyph of ambiguous width has its place saved first.
// That glyph, the frame's last, is most often a figure that moves on in the next frame, from its
// own cell, which the terminal then reaches again by a restore of two bytes instead of a move of
// five or more.
void Presenter::writeRun(std::string& out, const Run& run, const ScreenGrid& grid, SaveLast save) {
    const Cell& first = grid.at(run.row, run.column);
    const int row = terminalRow(run.row);
    out += approach(cursor_, row, terminalColumn(run.column), first.attribute);
    cursor_ = TerminalCursor{row, terminalColumn(run.column), first.attribute};
    for (int k = 0; k < run.length; ++k) {
        const int column = run.column + k;
        const Cell& cell = grid.at(run.row, column);
        setAttribute(out, cell.attribute);
        if (save == SaveLast::Yes && k + 1 == run.length && ambiguous(cell.code)) {
            const SavedCursor here{row, terminalColumn(column), cell.attribute};
            if (saved_ != here) {
                out += SaveCursor;
                saved_ = here;
            }
        }
        appendGlyph(out, cell.code);
        shown_.at(run.row, column) = cell;
    }
    cursor_ = cursorAfter(run, grid);
}

// The glyph in UTF-8, or its stand-in, with the set it is drawn from chosen first where it matters.
void Presenter::appendGlyph(std::string& out, std::uint8_t code) {
    if (charset_ == TerminalCharset::Utf8) {
        appendUtf8(out, Cp437::glyph(code));
        return;
    }
    const AsciiGlyphs::StandIn standIn = AsciiGlyphs::standIn(code);
    if (standIn.lineDrawing || !AsciiGlyphs::sameInBothSets(standIn.character)) {
        useLineDrawing(out, standIn.lineDrawing);
    }
    out += standIn.character;
}

// Plain ASCII text, outside the grid.
void Presenter::appendText(std::string& out, const std::string& text) {
    if (charset_ != TerminalCharset::Utf8) useLineDrawing(out, false);
    out += text;
}

void Presenter::useLineDrawing(std::string& out, bool lineDrawing) {
    if (lineDrawing_ == lineDrawing) return;
    out += lineDrawing ? LineDrawingSet : AsciiSet;
    lineDrawing_ = lineDrawing;
}

// Everything the terminal may have kept from before is set again: margins, cursor, colours, and
// on the ASCII terminal its character set, which a redraw after a suspension cannot trust.
void Presenter::clearTerminal(std::string& out) {
    cursor_ = TerminalCursor{};
    saved_.reset();
    cursorShown_.reset();
    lineDrawing_.reset();
    setCursorShown(out, false);
    setAttribute(out, ScreenGrid::Attribute);
    out += ClearScreen;
    cursor_.row = 1;
    cursor_.column = 1;
    for (Cell& cell : shown_.cells) cell = Erased;
    gridShown_ = true;
}

// The erase blanks every cell in the colours set, which the cells of the grid are drawn in.
void Presenter::eraseGrid(std::string& out) {
    setAttribute(out, ScreenGrid::Attribute);
    out += EraseScreen;
    for (Cell& cell : shown_.cells) cell = Erased;
}

// The notice stands in the middle of the terminal, as the grid would; a terminal narrower than the
// notice shows what fits of it from its first column.
void Presenter::showNotice(std::string& out, int rows) {
    clearTerminal(out);
    const std::string notice = std::string(NoticeText) + std::to_string(rows) + ".";
    const int room = std::max(0, size_.columns);
    const int length = std::min(room, static_cast<int>(notice.size()));
    moveTo(out, std::max(1, (size_.rows + 1) / 2), (room - length) / 2 + 1);
    appendText(out, notice.substr(0, static_cast<std::size_t>(length)));
    cursor_.row.reset();
    cursor_.column.reset();
    gridShown_ = false;
    noticeShown_ = NoticeShown{size_, rows};
}

void Presenter::putCursor(std::string& out, const Cursor& cursor) {
    const int row = terminalRow(cursor.row);
    const int column = terminalColumn(cursor.column);
    if (cursor.visible && row <= size_.rows && column <= size_.columns) {
        moveTo(out, row, column);
        setCursorShown(out, true);
    } else {
        setCursorShown(out, false);
    }
}

// A plain move; never a restore of the saved cursor, which would bring back its colours and, in
// some terminals, its visibility too.
void Presenter::moveTo(std::string& out, int row, int column) {
    out += MoveSearch::shortestMove(cursor_.row, cursor_.column, row, column);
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
