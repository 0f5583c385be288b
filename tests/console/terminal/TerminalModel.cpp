/*
 * Plays the terminal for tests: it reads the bytes a presenter writes and keeps the cells, cursor,
 * colours and character set they lead to. Each feed walks its bytes and hands escapes to escape
 * and sequence, and all printable bytes to glyph, which stores a cell in the current pen. Bytes
 * that are unknown, wasteful or unsafe to rely on add a line to errors, which feed does not clear,
 * while the counters start again with each feed. Cursor, colours and character set carry over from
 * one feed to the next, so frames must be fed in the order they were written. The expect methods
 * then compare the cells with what a test wants to see.
 */
#include "tests/console/terminal/TerminalModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "console/Cp437.h"
#include "console/terminal/AsciiGlyphs.h"

namespace {
constexpr int Rows = ScreenGrid::Rows;
constexpr int Columns = ScreenGrid::Columns;

// The terminal's colour number for each PC colour number (the PC counts blue first, the
// terminal red first).
constexpr int AnsiOfPc[] = {0, 4, 2, 6, 1, 5, 3, 7};

// The lines of the DEC line-drawing set that a presenter may use, as the terminal draws them.
char32_t decLine(char character) {
    switch (character) {
        case 'j':
            return U'\u2518';
        case 'k':
            return U'\u2510';
        case 'l':
            return U'\u250C';
        case 'm':
            return U'\u2514';
        case 'n':
            return U'\u253C';
        case 'q':
            return U'\u2500';
        case 't':
            return U'\u251C';
        case 'u':
            return U'\u2524';
        case 'v':
            return U'\u2534';
        case 'w':
            return U'\u252C';
        case 'x':
            return U'\u2502';
        default:
            // Zero marks a character that is no box line; glyph relies on it to report such a
            // character.
            return 0;
    }
}
}  // namespace

TerminalModel::TerminalModel(TerminalSize size, bool ambiguousWide, TerminalCharset charset)
    : size_(size),
      ambiguousWide_(ambiguousWide),
      charset_(charset),
      cells_(static_cast<std::size_t>(size.rows) * size.columns) {}

// Takes one frame's output. Nothing of an unfinished escape or UTF-8 character is kept for the
// next call, so a sequence split over two feeds is reported as an error in the first.
void TerminalModel::feed(const std::string& bytes) {
    glyphsWritten = 0;
    moves = 0;
    colourChanges = 0;
    erases = 0;
    setSwitches = 0;
    written.clear();
    coloursSetThisFeed_ = false;
    repeatBeforeClear_ = false;
    clearedThisFeed_ = false;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0x1B) {
            i = escape(bytes, i);
        } else if (byte < 0x20 || byte == 0x7F) {
            errors.push_back("raw control byte " + std::to_string(byte));
            ++i;
        } else {
            i = glyph(bytes, i);
        }
    }
    // Whether repeated colours are a waste is known only here, since the clear that excuses them
    // may come after them in the same feed.
    if (repeatBeforeClear_ && !clearedThisFeed_) errors.push_back("colours repeated");
}

// Gives the character a cell with this code should show under the terminal's character set, in the
// same form in which glyph stores it, so that expectShows can compare the two directly.
char32_t TerminalModel::glyphOf(std::uint8_t code) const {
    if (charset_ == TerminalCharset::Utf8) return Cp437::glyph(code);
    const AsciiGlyphs::StandIn standIn = AsciiGlyphs::standIn(code);
    return standIn.lineDrawing ? decLine(standIn.character)
                               : static_cast<char32_t>(standIn.character);
}

// The place is the number of terminal rows and columns before the grid: with place.rows 2, grid
// row 1 is looked up in terminal row 3. Grid cells that fall beyond the terminal's lower or right
// edge are not compared.
void TerminalModel::expectShows(const ScreenGrid& grid, GridPlace place) const {
    int mismatches = 0;
    for (int r = 1; r <= std::min(Rows, size_.rows - place.rows); ++r) {
        for (int c = 1; c <= std::min(Columns, size_.columns - place.columns); ++c) {
            const Cell& cell = grid.at(r, c);
            const ModelCell& shown = at(place.rows + r, place.columns + c);
            if (shown.glyph != glyphOf(cell.code) || shown.attribute != cell.attribute) {
                // Only the first five mismatches are described, so that a wholly wrong screen does
                // not flood the log; the count goes on for the final check.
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

// Looks at glyphs alone: a blank in any colour passes as nothing shown.
void TerminalModel::expectNothingBeside(GridPlace place) const {
    int shown = 0;
    for (int r = 1; r <= size_.rows; ++r) {
        for (int c = 1; c <= size_.columns; ++c) {
            const bool inGrid = r > place.rows && r <= place.rows + Rows && c > place.columns &&
                                c <= place.columns + Columns;
            const ModelCell& cell = at(r, c);
            if (!inGrid && cell.glyph != U' ') ++shown;
        }
    }
    EXPECT_EQ(shown, 0) << "cells outside the grid show something";
}

void TerminalModel::expectErasedInOwnColours() const {
    int mismatches = 0;
    for (const ModelCell& cell : cells_) {
        // The attribute -1 is what pen gives while a default colour is in use, so a blank erased
        // under a chosen pair of colours fails here.
        if (cell.glyph != U' ' || cell.attribute != -1) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0) << "cells not erased in the terminal's own colours";
}

std::string TerminalModel::rowText(int r) const {
    std::string out;
    for (int c = 1; c <= size_.columns; ++c) {
        const char32_t g = at(r, c).glyph;
        // Each cell gives exactly one char, with '#' for anything outside ASCII, so column c is
        // always at index c - 1 of the text.
        out += g < 0x80 ? static_cast<char>(g) : '#';
    }
    return out;
}

// Handles the escape whose ESC byte is at i and returns the index of the first byte after it. The
// result may lie past the end when the bytes are cut short, which ends the loop in feed.
std::size_t TerminalModel::escape(const std::string& bytes, std::size_t i) {
    const char next = i + 1 < bytes.size() ? bytes[i + 1] : '\0';
    if (next == '[') return sequence(bytes, i);
    if (next == '(') {
        const char set = i + 2 < bytes.size() ? bytes[i + 2] : '\0';
        if (charset_ == TerminalCharset::Utf8) {
            errors.push_back("a character set chosen on a UTF-8 terminal");
        } else if (set != '0' && set != 'B') {
            errors.push_back("unknown character set");
        } else {
            const bool wanted = set == '0';
            // A choice of the set already in use is a waste, but for the first one after a clear.
            if (wanted == lineDrawing && !clearedThisFeed_) {
                errors.push_back("character set chosen again");
            }
            lineDrawing = wanted;
            ++setSwitches;
        }
        return i + 3;
    }
    if (next == '7') {
        // The doubt about the column is saved with the position, so restoring a cursor that was
        // saved in doubt does not make its column reliable.
        saved_ = Saved{row, column, columnInDoubt, foreground_, background_, blink_};
    } else if (next == '8') {
        ++moves;
        if (saved_) {
            // A restore counts as setting the colours: a colour sequence after it that ends in the
            // same colours is an error at once, with no allowance for a later clear.
            coloursSetThisFeed_ = true;
            row = saved_->row;
            column = saved_->column;
            columnInDoubt = saved_->columnInDoubt;
            foreground_ = saved_->foreground;
            background_ = saved_->background;
            blink_ = saved_->blink;
        } else {
            errors.push_back("restore without a saved cursor");
        }
    } else if (next == 'M' || next == 'D') {
        ++moves;
        if (next == 'M' ? row == 1 : row == size_.rows) errors.push_back("a line move scrolls");
        row += next == 'M' ? -1 : 1;
    } else {
        errors.push_back("unknown escape");
        // Only the ESC is skipped, so the byte after it is read again as ordinary input.
        return i + 1;
    }
    return i + 2;
}

// Parses the sequence whose ESC is at i: an optional '?', numbers parted by ';', then one final
// byte that chooses the action. Returns the index after the final byte.
std::size_t TerminalModel::sequence(const std::string& bytes, std::size_t i) {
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
            // An empty parameter is stored as -1 to tell it from a written 0: "5;" gives 5 and -1.
            // The lambda param replaces only missing and empty ones by the fallback, so a written
            // 0 stays 0.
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
        // A move to an absolute column settles any doubt about where the cursor is; the vertical
        // moves below leave the doubt standing.
        columnInDoubt = false;
        ++moves;
        if (row < 1 || row > size_.rows || column < 1 || column > size_.columns) {
            errors.push_back("move outside the terminal");
        }
    } else if (final == 'G') {
        column = param(0, 1);
        columnInDoubt = false;
        ++moves;
        if (column < 1 || column > size_.columns) errors.push_back("move outside the row");
    } else if (final == 'C' || final == 'D') {
        // A step counted from an unknown column would end in an unknown column, so only absolute
        // moves or a restore can follow a glyph that left it in doubt.
        if (columnInDoubt) errors.push_back("relative move from a column in doubt");
        column += (final == 'C' ? 1 : -1) * param(0, 1);
        ++moves;
        if (column < 1 || column > size_.columns) errors.push_back("move outside the row");
    } else if (final == 'A' || final == 'B') {
        row += (final == 'B' ? 1 : -1) * param(0, 1);
        ++moves;
        if (row < 1 || row > size_.rows) errors.push_back("move outside the terminal");
    } else if (final == 'r' && params.empty()) {
        // Resetting the scroll margins also sends the cursor home, and this is not counted as a
        // move.
        row = 1;
        column = 1;
        columnInDoubt = false;
    } else if (final == 'J' && param(0, 0) == 2) {
        // The erase blanks every cell in the colours set (back-colour erase) and leaves the
        // cursor where it is.
        clearedThisFeed_ = true;
        ++erases;
        for (ModelCell& cell : cells_) cell = ModelCell{U' ', pen()};
    } else if (final == 'm') {
        ++colourChanges;
        // A colour sequence without parameters means a reset, the same as a single 0.
        colours(params.empty() ? std::vector<int>{0} : params);
    } else {
        errors.push_back(std::string("unknown sequence ") + final);
    }
    return j + 1;
}

// Applies the parameters in order, then compares the outcome with the colours held before. Only
// the net result counts: "0;37;40" while 7 on 0 is set, without blink, passes through the defaults
// yet is still a repeat.
void TerminalModel::colours(const std::vector<int>& params) {
    const int foreground = foreground_;
    const int background = background_;
    const bool blink = blink_;
    for (int p : params) {
        if (p <= 0) {
            foreground_ = background_ = -1;
            blink_ = false;
        } else if (p == 5) {
            blink_ = true;
        } else if (p >= 30 && p <= 37) {
            foreground_ = pcOf(p - 30);
        } else if (p >= 90 && p <= 97) {
            // The bright colours are the PC's upper eight: 93 gives pcOf(3) + 8 = 6 + 8 = 14.
            foreground_ = pcOf(p - 90) + 8;
        } else if (p >= 40 && p <= 47) {
            background_ = pcOf(p - 40);
        } else {
            errors.push_back("unexpected colour parameter " + std::to_string(p));
        }
    }
    // Colours named again at the start of a frame are allowed where the frame clears the
    // screen: the presenter does not trust what a terminal given back to the shell kept.
    if (foreground >= 0 && background >= 0 && foreground == foreground_ &&
        background == background_ && blink == blink_) {
        if (coloursSetThisFeed_) {
            errors.push_back("colours repeated");
        } else {
            repeatBeforeClear_ = true;
        }
    }
    coloursSetThisFeed_ = true;
}

// Packs the colours as a PC attribute: foreground in bits 0 to 3, background in bits 4 to 6, blink
// in bit 7. Blinking 14 on 1 gives 0x0E | 0x10 | 0x80 = 0x9E. If either colour is the terminal's
// default there is no such attribute, hence -1.
int TerminalModel::pen() const {
    if (foreground_ < 0 || background_ < 0) return -1;
    return foreground_ | background_ << 4 | (blink_ ? 0x80 : 0);
}

// Searches AnsiOfPc backwards; the table holds each number from 0 to 7 once, so -1 comes back only
// for an argument outside that range.
int TerminalModel::pcOf(int ansi) {
    for (int pc = 0; pc < 8; ++pc) {
        if (AnsiOfPc[pc] == ansi) return pc;
    }
    return -1;
}

std::size_t TerminalModel::glyph(const std::string& bytes, std::size_t i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    char32_t ch = lead;
    std::size_t length = 1;
    if (charset_ == TerminalCharset::Utf8) {
        length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The shift leaves just the lead byte's payload bits: for E2 94 80 the length is 3 and the
        // mask 0x0F, so 2 grows to 0x94 and then to 0x2500.
        ch = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k >= bytes.size()) {
                errors.push_back("cut UTF-8 sequence");
                return bytes.size();
            }
            ch = (ch << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        }
        if (ch >= 0x80 && ch < 0xA0) errors.push_back("C1 control character");
    } else if (lead >= 0x80) {
        errors.push_back("a byte outside ASCII on an ASCII terminal");
    } else if (lineDrawing && !AsciiGlyphs::sameInBothSets(static_cast<char>(lead))) {
        ch = decLine(static_cast<char>(lead));
        if (ch == 0) errors.push_back("a line-drawing character that is no box line");
    }
    if (foreground_ < 0 || background_ < 0) errors.push_back("glyph in default colours");
    if (columnInDoubt) errors.push_back("glyph written where the column is in doubt");
    ++glyphsWritten;
    // The cursor may be outside the terminal after a move that was reported as an error but still
    // carried out, so the bounds are checked before the cell is stored.
    if (row >= 1 && row <= size_.rows && column >= 1 && column <= size_.columns) {
        cells_[(row - 1) * size_.columns + (column - 1)] = ModelCell{ch, pen()};
        written.emplace(row, column);
    }
    // Automatic margins are off: the cursor stops at the last column. Only a UTF-8 terminal draws
    // glyphs of ambiguous width.
    const auto code = Cp437::fromGlyph(ch);
    const bool ambiguous =
        charset_ == TerminalCharset::Utf8 && code && Cp437::ambiguousWidth(*code);
    const int width = ambiguousWide_ && ambiguous ? 2 : 1;
    // An ambiguous glyph leaves the column in doubt whichever width this model gives it, so output
    // must not depend on that width. The last column does so too: on 80 columns, a narrow glyph at
    // 79 moves to 80 without doubt, while one at 80 stays there in doubt.
    columnInDoubt = ambiguous || column == size_.columns;
    column = std::min(column + width, size_.columns);
    return i + length;
}
