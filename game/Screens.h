#pragma once
// The two screens built from the text lines: the title screen, which queues the tunes and waits for
// the space bar, and the result message over the playfield of a won round. The lines are
// TextLines'.
#include <cstddef>
#include <cstdint>

class Keyboard;
class TextLines;
class TextScreen;
class Tunes;

class Screens {
  public:
    Screens(TextScreen& screen, Keyboard& keyboard, Tunes& tunes, const TextLines& texts);

    // Tunes first, then the cleared screen with the title lines and the centred prompt; discards
    // the keys typed before and returns once a space has been read after that.
    void showTitle();
    // The result message centred on row 12 over the playfield; a message of 80 characters or more
    // gives no column and ends in "Illegal function call".
    void showResult();
    // 40 - floor(length / 2), as the single-precision computation gives it.
    static std::int16_t centredColumn(std::size_t length);

  private:
    TextScreen& screen_;
    Keyboard& keyboard_;
    Tunes& tunes_;
    const TextLines& texts_;
};
