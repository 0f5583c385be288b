#pragma once
// The round set-up: the cleared screen, the pieces back on the start layout, then the pen, the
// herder, the elephants and the status lines drawn in that order. The moves are the pieces' own.
#include "game/Pen.h"

class Herd;
class Player;
class TextLines;
class TextScreen;
struct Glyphs;

class Round {
  public:
    Round(TextScreen& screen, Player& herder, Herd& herd, const TextLines& texts,
          const Glyphs& glyphs);

    // Rebuilds the playfield so that the screen and the stored positions agree.
    void setUp();

  private:
    TextScreen& screen_;
    Player& herder_;
    Herd& herd_;
    const TextLines& texts_;
    const Glyphs& glyphs_;
    Pen pen_;
};
