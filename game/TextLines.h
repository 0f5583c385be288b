#pragma once
// Every text the player reads: the lines of the installation's text file, read once at start-up and
// kept for the whole run in fixed storage. Reading and its failures are the text file service's.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/LineLength.h"

class TextFile;

class TextLines {
  public:
    static constexpr int Count = 28;
    static constexpr std::size_t MaxLength = MaxLineLength;
    static constexpr std::string_view FileName{"elephant.led"};

    // The roles of the lines by index.
    static constexpr int TitleFirst = 0;
    static constexpr int TitleLast = 21;
    static constexpr int TitlePrompt = 22;
    static constexpr int ResultMessage = 23;
    static constexpr int FirstStatus = 24;
    static constexpr int SecondStatus = 25;
    static constexpr int ThirdStatus = 26;

    explicit TextLines(TextFile& file);

    // Opens the file as number 1, fills the lines with 28 line reads in file order and closes it;
    // a missing or short file ends the program through the text file service.
    void load();
    // Line 0 to 27 as last loaded or assigned; empty before.
    std::string_view line(int index) const;
    // Puts a text in one line, cut to the longest line a read delivers.
    void assign(int index, std::string_view text);

  private:
    struct Line {
        std::array<char, MaxLength> bytes{};
        std::size_t length = 0;
    };

    TextFile& file_;
    std::array<Line, Count> lines_{};
};
