#pragma once
// The texts a game run is given and the title screen they make, shared by the end-to-end tests,
// the benchmark and the web page's expected pictures: the fixture's own lines or a file's, the
// bytes of the file that holds them, and the title screen drawn from them by the writing rules.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/ScreenModel.h"

// The 28 lines of the game's text file: title 0 to 21, prompt 22, result 23, status 24 to 26.
struct TextLinesFixture {
    static constexpr int Count = 28;
    static constexpr int TitleLines = 22;
    static constexpr int Prompt = 22;
    static constexpr int Result = 23;
    static constexpr int FirstStatus = 24;

    std::vector<std::string> lines;

    // Distinct lines that each fit their row, in the code page's glyphs.
    static TextLinesFixture standard();
    // The first lines of the file at path, each ended by CR LF; none when it cannot be read, has
    // fewer lines or holds a line the screen rules would not show as it stands (a control code,
    // more than 79 bytes).
    static std::optional<TextLinesFixture> fromFile(const std::string& path);
    // The shipped file's lines when the source tree has one, else the standard fixture.
    static TextLinesFixture shippedOrStandard();
    // The lines joined with CR LF, as the file holds them.
    std::string fileBytes() const;
    std::array<std::string, 3> statusLines() const;
};

// The title screen as the game draws it from these lines, and as its rows are shown.
ScreenModel titleModel(const TextLinesFixture& texts);
std::vector<std::string> titleScreen(const TextLinesFixture& texts);
