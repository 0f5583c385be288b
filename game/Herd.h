#pragma once
// The four elephants: their positions and facings, the flee step that moves them away from the
// herder, and the pen test. Obstacles come from the screen; the herder's position from the Player.
#include <array>
#include <cstdint>

struct Glyphs;
class Player;
class TextScreen;

// One elephant, three cells wide from its leftmost column; its glyph is that of its facing.
struct Elephant {
    static constexpr std::int16_t FacingLeft = 0;
    static constexpr std::int16_t FacingRight = 1;

    std::int16_t row = 0;
    std::int16_t column = 0;
    std::int16_t facing = FacingLeft;
};

class Herd {
  public:
    static constexpr int Size = 4;
    static constexpr int Width = 3;
    // An elephant reacts while its middle cell is at most this far from the herder on each axis.
    static constexpr int ReachRows = 4;
    static constexpr int ReachColumns = 8;
    // The pen test's rectangle, for the row and the leftmost column.
    static constexpr std::int16_t PenFirstRow = 10;
    static constexpr std::int16_t PenLastRow = 13;
    static constexpr std::int16_t PenFirstColumn = 31;
    static constexpr std::int16_t PenLastColumn = 45;

    Herd(TextScreen& screen, const Player& herder, const Glyphs& glyphs);

    // One flee step for elephants 0 to 3 in turn: each within reach tries one step away from the
    // herder's column, then one away from its row, reading the screen as the steps before left it.
    void flee();
    // Each step first sets the candidate position, then tests its bound, then the cells the
    // elephant would enter; it moves the elephant one cell (a sideways step turning it to face the
    // way it went) or changes nothing beyond the candidates.
    void stepUp(int index);
    void stepDown(int index);
    void stepLeft(int index);
    void stepRight(int index);
    // True when every elephant's row and leftmost column lie in the pen test's rectangle.
    bool allPenned() const;

    std::array<Elephant, Size> elephants{};
    // The position being tried, shared by the four steps and the flee step's comparisons.
    std::int16_t candidateRow = 0;
    std::int16_t candidateColumn = 0;

  private:
    bool blank(std::int16_t row, std::int16_t column) const;
    bool blankAcross(std::int16_t row, std::int16_t column) const;

    TextScreen& screen_;
    const Player& herder_;
    const Glyphs& glyphs_;
};
