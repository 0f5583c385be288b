/*
 * Keeps a grid of character codes and a cursor, and applies a text screen's writing rules to them
 * so tests can compare the result with a real terminal. Printed text goes code by code through one
 * dispatcher, which stores a glyph or moves the cursor; wrapping, line ends and scrolling all meet
 * in a single line step. Free functions then turn rows of codes into UTF-8 and report differing
 * rows.
 */
#include "tests/e2e/ScreenModel.h"

#include "console/Cp437.h"

namespace {
constexpr int ScrollBottom = ScreenModel::Rows - 1;
constexpr int TabStop = 8;
constexpr std::uint8_t Space = 0x20;
constexpr std::uint8_t Blank = 0x00;
constexpr std::uint8_t Bell = 7;
constexpr std::uint8_t Tab = 9;
constexpr std::uint8_t LineFeed = 10;
constexpr std::uint8_t FormFeed = 12;
constexpr std::uint8_t CarriageReturn = 13;
constexpr std::uint8_t CursorRight = 28;
constexpr std::uint8_t CursorLeft = 29;

// Emits at most three bytes, so the code point must be below 0x10000; 0x2551 becomes E2 95 91.
void appendUtf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}
}  // namespace

void ScreenModel::clear() {
    // The bell count is left alone, so it keeps adding up across form feeds.
    for (int row = 1; row <= Rows; ++row) cells_[row - 1].fill(row == Rows ? Blank : Space);
    row_ = 1;
    column_ = 1;
}

void ScreenModel::locate(int row, int column) {
    row_ = row;
    column_ = column;
}

void ScreenModel::print(std::string_view text, bool endLine) {
    // At column 71 ten bytes still fit, while eleven start on the next row. From column 1 a long
    // text simply wraps, since a line step would gain nothing.
    if (static_cast<int>(text.size()) > Columns + 1 - column_ && column_ != 1) lineStep();
    for (const char byte : text) writeCode(static_cast<std::uint8_t>(byte));
    if (endLine) lineStep();
}

void ScreenModel::tab(int column) {
    // Columns past 80 wrap round: 85 becomes 5. The target never exceeds 80, so the padding below
    // cannot step to another row.
    const int target = column <= 0 ? 1 : (column - 1) % Columns + 1;
    if (column_ > target) lineStep();
    while (column_ < target) writeCode(Space);
}

void ScreenModel::writeCode(std::uint8_t code) {
    switch (code) {
        case CarriageReturn:
        case LineFeed:
            lineStep();
            return;
        case Tab:
            // Writes at least one space, so a tab at column 9 goes on to 17; from column 80 the
            // wrap to column 1 ends the loop.
            do {
                writeCode(Space);
            } while (column_ % TabStop != 1);
            return;
        case Bell:
            ++bells_;
            return;
        case FormFeed:
            clear();
            return;
        case CursorRight:
            advance();
            return;
        case CursorLeft:
            if (column_ > 1) {
                --column_;
            } else if (row_ > 1) {
                --row_;
                column_ = Columns;
            }
            return;
        default:
            // Code 8 among them: the game shows it as its glyph.
            set(row_, column_, code);
            advance();
            return;
    }
}

void ScreenModel::lineStep() {
    // From row 24 or 25 the cursor lands on row 24, and row 25 never scrolls.
    if (row_ >= ScrollBottom) {
        for (int row = 1; row < ScrollBottom; ++row) cells_[row - 1] = cells_[row];
        cells_[ScrollBottom - 1].fill(Space);
        row_ = ScrollBottom;
    } else {
        ++row_;
    }
    column_ = 1;
}

void ScreenModel::advance() {
    // Wraps as soon as column 80 is written, so 80 codes printed from column 1 with endLine step
    // two rows.
    if (column_ >= Columns) {
        lineStep();
    } else {
        ++column_;
    }
}

std::vector<std::string> ScreenModel::shown() const {
    std::vector<std::string> rows;
    for (const auto& cells : cells_) {
        std::string codes;
        for (const std::uint8_t code : cells)
            codes += static_cast<char>(code == Blank ? Space : code);
        rows.push_back(codes);
    }
    return rows;
}

std::string glyphText(std::string_view codes) {
    std::string text;
    for (const char code : codes) appendUtf8(text, Cp437::glyph(static_cast<std::uint8_t>(code)));
    return text;
}

std::string screenDifference(const std::vector<std::string>& expected,
                             const std::vector<std::string>& actual,
                             const std::vector<CellSpan>& ignored) {
    std::string difference;
    if (expected.size() != actual.size()) return "screens of different heights";
    for (std::size_t index = 0; index < expected.size(); ++index) {
        std::string want = expected[index];
        std::string got = actual[index];
        const int row = static_cast<int>(index) + 1;
        for (const auto& span : ignored) {
            if (span.row != row) continue;
            for (int column = span.firstColumn; column <= span.lastColumn; ++column) {
                const auto at = static_cast<std::size_t>(column - 1);
                // Copying the actual code makes the cell equal; columns outside either row are
                // skipped.
                if (at < want.size() && at < got.size()) want[at] = got[at];
            }
        }
        if (want == got) continue;
        difference += "row " + std::to_string(row) + "\n  want |" + glyphText(want) +
                      "|\n  got  |" + glyphText(got) + "|\n";
    }
    return difference;
}
