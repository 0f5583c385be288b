#pragma once
// The program flow: start-up, the main loop of a round, the state that ends it, the action for each
// state and the wait for a function key after a won round. It owns the game's records for the whole
// run; drawing, moves and texts belong to the pieces and screens, input and output to the console.
#include <cstdint>

#include "console/KeyString.h"
#include "game/GameState.h"
#include "game/Glyphs.h"
#include "game/Herd.h"
#include "game/Player.h"
#include "game/Round.h"
#include "game/Screens.h"
#include "game/TextLines.h"
#include "game/Tunes.h"

class Console;

class Game {
  public:
    // Plays on the console of the host the program is linked with, until an end; never returns.
    [[noreturn]] static void run();

    // Over a console already started.
    explicit Game(Console& console);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Legend off, glyphs, texts, function keys, title screen, then rounds until F10, a hand-over or
    // a fatal error ends the program.
    [[noreturn]] void start();
    // The start-up before the title screen: legend off, the glyph strings set, the texts read and
    // the function keys given their texts.
    void prepare();
    // Sets up a round, resets the clock and runs passes until the state is no longer Playing.
    GameState playRound();
    // The round's set-up, the state Playing and the clock at 00:00:00.
    void beginRound();
    // One pass of the main loop: the timer, one key poll, the herder's move, then a function key's
    // state or the flee step and the pen test. Returns the state after it.
    GameState pass();
    // Carries out the action of a state other than Playing; returns when a round start follows,
    // so that rounds follow one another in a loop rather than in ever deeper calls.
    void dispatch(GameState state);
    // Polls until one of the five function keys is read and returns its state; other keys are
    // taken and ignored.
    GameState waitForChoice();

    // The pieces' records, which tests place directly.
    Player& player() { return player_; }
    Herd& herd() { return herd_; }

    GameState state = GameState::Playing;
    // What the latest key poll returned.
    KeyString key;

  private:
    Console& console_;
    Glyphs glyphs_{};
    TextLines texts_;
    Player player_;
    Herd herd_;
    Round round_;
    Tunes tunes_;
    Screens screens_;
};
