#pragma once
// The pen in the middle of the playfield: its six rows of wall glyphs with the opening in the top
// wall. Drawn once per round; afterwards its walls are only cells on the screen.
#include <cstdint>
#include <string_view>

class TextScreen;

class Pen {
  public:
    static constexpr std::int16_t TopRow = 9;
    static constexpr std::int16_t LeftColumn = 30;
    static constexpr std::string_view TopWall{
        "\xC9\xCB\xCB\xCB\xCB\xBB     \xC9\xCB\xCB\xCB\xCB\xBB"};
    static constexpr std::string_view SideWalls{"\xBA               \xBA"};
    static constexpr std::string_view BottomWall{
        "\xCC\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xCB\xB9"};
    static constexpr int SideRows = 4;

    explicit Pen(TextScreen& screen);

    // From row 9, column 1: each row tabbed to the pen's left column and printed with a line end.
    void draw();

  private:
    TextScreen& screen_;
};
