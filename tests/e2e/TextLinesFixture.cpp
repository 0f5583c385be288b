/*
 * Supplies the game's text lines, made up here or read from a file, and derives from them both the
 * file's bytes and the expected title screen. fromFile accepts only lines that stay on one row,
 * because titleModel prints each with a line step and relies on the prompt landing on row 24.
 * Later code indexes the lines by fixed position, so their order and number matter.
 */
#include "tests/e2e/TextLinesFixture.h"

#include <fstream>
#include <iterator>
#include <string_view>

namespace {
constexpr std::string_view LineEnd = "\r\n";
constexpr int CentreColumn = 40;
constexpr std::size_t LongestLine = 79;
}  // namespace

TextLinesFixture TextLinesFixture::standard() {
    TextLinesFixture texts;
    texts.lines.push_back("\xC9\xCD\xCD\xCD Fixture title \xCD\xCD\xCD\xBB");
    // With the heading above, indices 1 to 21 complete the 22 title lines; the growing run of dots
    // gives each its own length, so a swapped or shifted row shows up.
    for (int index = 1; index < TitleLines; ++index) {
        texts.lines.push_back("Title line " + std::to_string(index) + std::string(index, '.') +
                              (index % 3 == 0 ? "  \xEB @\xCB\xCB" : ""));
    }
    texts.lines.push_back("Press the space bar");
    texts.lines.push_back("* All four penned *");
    texts.lines.push_back("Status one: arrows step the herder");
    texts.lines.push_back("Status two: F1 title  F4 new round  F10 quit");
    texts.lines.push_back("Status three, the last row");
    texts.lines.push_back("never shown");
    return texts;
}

std::optional<TextLinesFixture> TextLinesFixture::fromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    TextLinesFixture texts;
    std::size_t start = 0;
    while (static_cast<int>(texts.lines.size()) < Count) {
        const std::size_t end = bytes.find(LineEnd, start);
        // A last line without CR LF is not counted, while whatever follows the 28th line is
        // ignored.
        if (end == std::string::npos) break;
        texts.lines.push_back(bytes.substr(start, end - start));
        start = end + LineEnd.size();
    }
    if (static_cast<int>(texts.lines.size()) < Count) return std::nullopt;
    for (const auto& line : texts.lines) {
        // The explicit length 5 keeps the leading NUL in the set; without it the string would end
        // there and be empty. An 80-byte line is refused because it fills its row and wraps, and
        // the line step after it would then leave an empty row.
        if (line.find_first_of(std::string("\0\x1A\r\n\t", 5)) != std::string::npos ||
            line.size() > LongestLine) {
            return std::nullopt;
        }
    }
    return texts;
}

TextLinesFixture TextLinesFixture::shippedOrStandard() {
    // A shipped file this reader cannot take line by line is left to its own tests.
    return fromFile(std::string(ELEPHANT_SOURCE_DIR) + "/elephant.led").value_or(standard());
}

// The last line gets its CR LF too, which fromFile needs in order to count it.
std::string TextLinesFixture::fileBytes() const {
    std::string bytes;
    for (const auto& line : lines) {
        bytes += line;
        bytes += LineEnd;
    }
    return bytes;
}

std::array<std::string, 3> TextLinesFixture::statusLines() const {
    return {lines[FirstStatus], lines[FirstStatus + 1], lines[FirstStatus + 2]};
}

ScreenModel titleModel(const TextLinesFixture& texts) {
    ScreenModel screen;
    for (int index = 0; index < TextLinesFixture::TitleLines; ++index) {
        screen.print(texts.lines[index], true);
    }
    // The 22 title lines leave the cursor on row 23, and this empty print moves it to row 24.
    screen.print("", true);
    const auto& prompt = texts.lines[TextLinesFixture::Prompt];
    // A prompt of 19 bytes starts at column 40 - 9 = 31. It is printed without a line step, since
    // one from row 24 would scroll the title up.
    screen.tab(CentreColumn - static_cast<int>(prompt.size()) / 2);
    screen.print(prompt, false);
    return screen;
}

std::vector<std::string> titleScreen(const TextLinesFixture& texts) {
    return titleModel(texts).shown();
}
