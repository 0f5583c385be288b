#include "console/Presenter.h"

#include <algorithm>
#include <string_view>

#include "console/Cp437.h"

namespace {
constexpr int Rows = ScreenGrid::Rows;
constexpr int Columns = ScreenGrid::Columns;

constexpr std::string_view Csi = "\x1b[";
constexpr std::string_view HideCursor = "\x1b[?25l";
constexpr std::string_view ShowCursor = "\x1b[?25h";
constexpr std::string_view ClearScreen = "\x1b[H\x1b[2J";
constexpr std::string_view ResetAttributes = "\x1b[0m";
constexpr std::string_view Notice = "Please make this window at least 80 x 25.";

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

std::string relativeMove(int distance, char final) {
    std::string out(Csi);
    if (distance != 1) appendNumber(out, distance);
    out += final;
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
    drawCells(out, grid, size);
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
    drawCells(out, grid, size);

    int lastTextRow = 0;
    for (int row = 1; row <= Rows; ++row) {
        for (int column = 1; column <= Columns; ++column) {
            if (!isBlank(grid.at(row, column).code)) lastTextRow = row;
        }
    }
    // Where the screen's cursor stands, or below the text if that is lower, but never past the
    // terminal's last row: a line end there would scroll the screen and push the text out of sight.
    const int endRow = std::max(1, std::min(std::max(lastTextRow + 1, cursor.row), size.rows));
    positionKnown_ = false;
    moveTo(out, endRow, 1);
    setCursorShown(out, cursor.visible);
    out += ResetAttributes;
    attribute_.reset();
    return out;
}

bool Presenter::fits(TerminalSize size) { return size.rows >= Rows && size.columns >= Columns; }

void Presenter::drawCells(std::string& out, const ScreenGrid& grid, TerminalSize size) {
    const int rows = std::min(Rows, size.rows);
    const int columns = std::min(Columns, size.columns);
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            const Cell& cell = grid.at(row, column);
            Cell& shown = shown_.at(row, column);
            if (gridShown_ && shown == cell) continue;
            // A cursor left on while the cells change would be seen jumping across the screen.
            if (cursorShown_ != false) setCursorShown(out, false);
            moveTo(out, row, column);
            setAttribute(out, cell.attribute);
            appendUtf8(out, Cp437::glyph(cell.code));
            shown = cell;
            // A glyph an East Asian terminal may draw two columns wide leaves its cursor in doubt;
            // so does the last column, where the terminal's cursor stops without wrapping.
            if (Cp437::ambiguousWidth(cell.code) || column == columns) {
                positionKnown_ = false;
            } else {
                column_ = column + 1;
            }
        }
    }
    gridShown_ = fits(size);
}

void Presenter::clearTerminal(std::string& out) {
    attribute_.reset();
    cursorShown_.reset();
    setCursorShown(out, false);
    setAttribute(out, ScreenGrid::Attribute);
    out += ClearScreen;
    positionKnown_ = true;
    row_ = 1;
    column_ = 1;
    gridShown_ = false;
}

void Presenter::showNotice(std::string& out, TerminalSize size) {
    clearTerminal(out);
    const auto room = static_cast<std::size_t>(std::max(0, size.columns));
    out += Notice.substr(0, std::min(room, Notice.size()));
    positionKnown_ = false;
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

void Presenter::moveTo(std::string& out, int row, int column) {
    if (positionKnown_ && row == row_ && column == column_) return;
    std::string best = absoluteMove(row, column);
    if (positionKnown_ && row == row_) {
        std::string relative = column > column_ ? relativeMove(column - column_, 'C')
                                                : relativeMove(column_ - column, 'D');
        if (relative.size() < best.size()) best = std::move(relative);
    }
    out += best;
    positionKnown_ = true;
    row_ = row;
    column_ = column;
}

void Presenter::setAttribute(std::string& out, std::uint8_t attribute) {
    if (attribute_ == attribute) return;
    // Everything is reset first and both colours named, so no state of the terminal's own (bold,
    // its default colours) shows through.
    out += Csi;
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
    attribute_ = attribute;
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
