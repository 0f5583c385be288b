#include "console/TextScreen.h"

#include <utility>

#include "console/FatalError.h"
#include "console/ScreenCodes.h"
#include "console/ServiceCall.h"

namespace {
constexpr int Rows = ScreenGrid::Rows;
constexpr int Columns = ScreenGrid::Columns;
// The last row of the scrolling area; the row below it is the function-key legend's.
constexpr int ScrollBottom = Rows - 1;
constexpr int LegendRow = Rows;
// Arguments of locate and cellAt must fit in one byte before any range is looked at.
constexpr int ArgumentMin = 0;
constexpr int ArgumentMax = 255;
constexpr int TabStopWidth = 8;

constexpr std::uint8_t Space = CellCode::Blank;
constexpr std::uint8_t LegendBlank = CellCode::LegendBlank;

namespace Code {
constexpr std::uint8_t Bell = 7;
constexpr std::uint8_t Tab = 9;
constexpr std::uint8_t LineFeed = 10;
constexpr std::uint8_t FormFeed = 12;
constexpr std::uint8_t CarriageReturn = 13;
constexpr std::uint8_t CursorRight = 28;
constexpr std::uint8_t CursorLeft = 29;
}  // namespace Code

bool fitsInByte(std::int16_t value) { return value >= ArgumentMin && value <= ArgumentMax; }

bool namesCell(std::int16_t row, std::int16_t column) {
    return fitsInByte(row) && fitsInByte(column) && row >= 1 && row <= Rows && column >= 1 &&
           column <= Columns;
}

void fillRow(ScreenGrid& grid, int row, std::uint8_t code) {
    for (int column = 1; column <= Columns; ++column) {
        grid.at(row, column) = Cell{code, ScreenGrid::Attribute};
    }
}
}  // namespace

TextScreen::TextScreen() { clear(); }

void TextScreen::clear() {
    for (int row = 1; row <= ScrollBottom; ++row) fillRow(grid_, row, Space);
    fillRow(grid_, LegendRow, LegendBlank);
    cursor_.row = 1;
    cursor_.column = 1;
}

void TextScreen::locate(std::int16_t row, std::int16_t column) {
    CONSOLE_SERVICE;
    if (!namesCell(row, column)) FatalError::raise(ErrorCode::IllegalFunctionCall);
    cursor_.row = row;
    cursor_.column = column;
}

void TextScreen::locate(std::int16_t row, std::int16_t column, std::int16_t cursorVisible) {
    CONSOLE_SERVICE;
    // Every argument is checked before anything changes, so a failing call leaves the visibility.
    if (!fitsInByte(cursorVisible)) FatalError::raise(ErrorCode::IllegalFunctionCall);
    if (!namesCell(row, column)) FatalError::raise(ErrorCode::IllegalFunctionCall);
    cursor_.visible = cursorVisible != 0;
    cursor_.row = row;
    cursor_.column = column;
}

void TextScreen::print(std::string_view text, bool endLine) {
    // Cannot fail itself, but the bell reaches the sound, whose faults must name the game's call.
    CONSOLE_SERVICE;
    const auto columnsLeft = static_cast<std::size_t>(Columns + 1 - cursor_.column);
    if (text.size() > columnsLeft && cursor_.column != 1) lineStep();
    for (char byte : text) writeByte(static_cast<std::uint8_t>(byte));
    if (endLine) writeByte(Code::CarriageReturn);
}

void TextScreen::tab(std::int16_t column) {
    CONSOLE_SERVICE;
    const int target = column <= 0 ? 1 : (column - 1) % Columns + 1;
    if (cursor_.column > target) lineStep();
    while (cursor_.column < target) writeByte(Space);
}

std::uint8_t TextScreen::cellAt(std::int16_t row, std::int16_t column) const {
    CONSOLE_SERVICE;
    // Row 0 and column 0 pass the byte test but name no cell: they fail like any other outsider.
    if (!namesCell(row, column)) FatalError::raise(ErrorCode::IllegalFunctionCall);
    return grid_.at(row, column).code;
}

void TextScreen::writeByte(std::uint8_t code) {
    CONSOLE_SERVICE;
    switch (code) {
        case Code::CarriageReturn:
        case Code::LineFeed:
            lineStep();
            break;
        case Code::Tab:
            do {
                writeByte(Space);
            } while ((cursor_.column - 1) % TabStopWidth != 0);
            break;
        case Code::Bell:
            if (bell_) bell_();
            break;
        case Code::FormFeed:
            clear();
            break;
        case Code::CursorRight:
            advance();
            break;
        case Code::CursorLeft:
            if (cursor_.column > 1) {
                --cursor_.column;
            } else if (cursor_.row > 1) {
                --cursor_.row;
                cursor_.column = Columns;
            }
            break;
        default:
            // Code 8 (backspace) is an ordinary character here: its cell takes code 8 and the
            // cursor moves on. A backspace that moved back would let a text line erase what the
            // screen already shows; as a glyph it stays visible and harmless.
            grid_.at(cursor_.row, cursor_.column) = Cell{code, ScreenGrid::Attribute};
            advance();
            break;
    }
}

void TextScreen::blankLegendRow() { fillRow(grid_, LegendRow, LegendBlank); }

void TextScreen::setBell(std::function<void()> bell) { bell_ = std::move(bell); }

void TextScreen::lineStep() {
    if (cursor_.row >= ScrollBottom) {
        scrollUp();
        cursor_.row = ScrollBottom;
    } else {
        ++cursor_.row;
    }
    cursor_.column = 1;
}

void TextScreen::scrollUp() {
    for (int row = 1; row < ScrollBottom; ++row) {
        for (int column = 1; column <= Columns; ++column) {
            grid_.at(row, column) = grid_.at(row + 1, column);
        }
    }
    fillRow(grid_, ScrollBottom, Space);
}

void TextScreen::advance() {
    if (cursor_.column >= Columns) {
        lineStep();
    } else {
        ++cursor_.column;
    }
}
