#pragma once
// The playfield of a round as the game's rules leave it: the pen, the herder, the four elephants,
// the status lines and the timer's cells, on a ScreenModel that is also the model's only map.
// A test drives it with the keys it sends to the game and compares the screens; it is written from
// the rules, independently of the game's own code.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/ScreenModel.h"

enum class Step { Up, Down, Left, Right };

struct Piece {
    int row = 0;
    int column = 0;  // an elephant's leftmost cell
    int facing = 0;  // elephants only: 0 left, 1 right
    bool operator==(const Piece&) const = default;
};

class HerdModel {
  public:
    static constexpr int Elephants = 4;
    // Row 1, columns 74 to 78: the timer, whose digits the model does not follow.
    static constexpr CellSpan Timer{1, 74, 78};

    // The round as set up: the screen cleared, the pen, the pieces at their start, the status lines
    // (rows 22 to 24), and the timer as the first pass draws it.
    explicit HerdModel(const std::array<std::string, 3>& statusLines);

    // One pass of the main loop: the herder's step for an arrow key (none for any other key), then
    // the flee step. True when the pass ends with all four elephants in the pen.
    bool pass(std::optional<Step> key);
    // Passes without a key until one changes nothing or the round is won; true when won.
    bool settle();
    // A key pass followed by the passes it sets off, as the game runs while no further key comes.
    bool press(Step key) { return pass(key) || settle(); }
    bool allPenned() const;
    // The result message over row 12, as a won round shows it.
    void showResult(const std::string& message);

    const ScreenModel& screen() const { return screen_; }
    const Piece& herder() const { return herder_; }
    const std::array<Piece, Elephants>& elephants() const { return elephants_; }

  private:
    bool blank(int row, int column) const { return screen_.at(row, column) == ' '; }
    void moveHerder(Step key);
    void flee();
    void stepUp(int index);
    void stepDown(int index);
    void stepLeft(int index);
    void stepRight(int index);
    void drawElephant(int index);

    ScreenModel screen_;
    Piece herder_;
    std::array<Piece, Elephants> elephants_{};
    int candidateRow_ = 0;
    int candidateColumn_ = 0;
};

// The keys of a script: "U", "D", "L", "R" for the arrows; anything else is not a step.
std::vector<Step> stepsOf(std::string_view script);
