#pragma once
// The herder: its position and its four one-cell moves. The screen is the map: a move reads the
// cell it would enter and takes it only when it holds a space; what stands elsewhere is the
// screen's.
#include <cstdint>

struct Glyphs;
class TextScreen;

class Player {
  public:
    static constexpr std::int16_t TopRow = 1;
    static constexpr std::int16_t BottomRow = 21;
    static constexpr std::int16_t LeftColumn = 1;
    static constexpr std::int16_t RightColumn = 80;

    Player(TextScreen& screen, const Glyphs& glyphs);

    // Each move does nothing at its edge of the herder's reach (and reads no cell there) or when
    // the cell it would enter is not a space; otherwise it redraws the herder one cell on.
    void moveUp();
    void moveDown();
    void moveLeft();
    void moveRight();

    std::int16_t row = 0;
    std::int16_t column = 0;

  private:
    TextScreen& screen_;
    const Glyphs& glyphs_;
};
