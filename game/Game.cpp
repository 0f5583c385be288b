/*
 * Runs the game as a cycle of rounds: each is set up, stepped pass by pass until its state leaves
 * Playing, and that state is then dispatched to the title, the result, another program or the end.
 * The round and the wait for a choice after it share the same state and key members. Preparation
 * must come first, since choices are recognised by the texts it assigns to the function keys.
 */
#include "game/Game.h"

#include <string_view>

#include "console/Console.h"
#include "console/ConsoleFactory.h"
#include "console/KeyCodes.h"
#include "console/ScreenCodes.h"

namespace {
constexpr std::int16_t TimerRow = 1;
constexpr std::int16_t TimerColumn = 74;
constexpr std::size_t TimerLength = 5;  // the minutes and seconds of the clock's text
constexpr std::string_view RoundStartTime{"00:00:00"};

constexpr std::string_view LogFile{"Kuvon.log"};
constexpr std::string_view SiblingProgram{"kuvon.exe"};
}  // namespace

void Game::run() {
    ConsoleFactory::run([](Console& console) {
        // The game's records live for the whole run.
        static Game game(console);
        game.start();
    });
}

Game::Game(Console& console)
    : console_(console),
      texts_(console.files),
      player_(console.screen, glyphs_),
      herd_(console.screen, player_, glyphs_),
      round_(console.screen, player_, herd_, texts_, glyphs_),
      tunes_(console.music),
      screens_(console.screen, console.keyboard, tunes_, texts_) {}

void Game::start() {
    prepare();
    screens_.showTitle();
    // Each dispatch that returns is followed by a round start; the program ends inside dispatch.
    for (;;) dispatch(playRound());
}

void Game::prepare() {
    console_.keyboard.showFunctionKeyLegend(false);
    glyphs_ = Glyphs{HerderGlyph, ElephantGlyphs};
    texts_.load();
    for (const FunctionKeyCode& functionKey : FunctionKeyCodes) {
        console_.keyboard.setFunctionKey(functionKey.keyNumber, functionKey.text);
    }
}

GameState Game::playRound() {
    beginRound();
    while (state == GameState::Playing) pass();
    return state;
}

void Game::beginRound() {
    round_.setUp();
    state = GameState::Playing;
    // Set after the set-up, so the time that takes does not count towards the round.
    console_.clock.setTime(RoundStartTime);
}

GameState Game::pass() {
    console_.screen.locate(TimerRow, TimerColumn, CursorHidden);
    const std::string time = console_.clock.timeString();
    // "00:12:34" has 8 characters, so the cut starts at 3 and leaves "12:34". The hours are
    // dropped: at 01:00:00 the timer reads 00:00 again.
    console_.screen.print(std::string_view(time).substr(time.size() - TimerLength), true);

    key = console_.keyboard.poll();

    if (isExtendedKey(key, Arrows.up)) player_.moveUp();
    if (isExtendedKey(key, Arrows.down)) player_.moveDown();
    if (isExtendedKey(key, Arrows.right)) player_.moveRight();
    if (isExtendedKey(key, Arrows.left)) player_.moveLeft();

    for (const FunctionKeyCode& functionKey : FunctionKeyCodes) {
        if (key == functionKey.text) {
            // Leaving here skips the herd's move and keeps the assignment after it from
            // overwriting the choice.
            state = functionKey.state;
            return state;
        }
    }
    herd_.flee();
    state = herd_.allPenned() ? GameState::AllPenned : GameState::Playing;
    return state;
}

void Game::dispatch(GameState chosen) {
    switch (chosen) {
        case GameState::Playing:
        // Returning is enough: the loop in start() then begins the next round.
        case GameState::NewRound:
            return;
        case GameState::BackToTitle:
            screens_.showTitle();
            return;
        case GameState::AllPenned:
            tunes_.play();
            screens_.showResult();
            // The choice goes through this same switch, so NewRound unwinds both calls back to
            // start().
            dispatch(waitForChoice());
            return;
        case GameState::DeleteLogAndHandOver:
            console_.process.deleteFile(LogFile);
            console_.process.runProgram(SiblingProgram);
        case GameState::HandOver:
            console_.process.runProgram(SiblingProgram);
        case GameState::Quit:
            console_.screen.clear();
            console_.process.endProgram();
    }
}

GameState Game::waitForChoice() {
    // Playing stands for "no choice yet" here.
    state = GameState::Playing;
    while (state == GameState::Playing) {
        // Without this, a key that matches no choice would stay non-empty, the inner loop would
        // never poll again and the outer one would spin forever.
        key.clear();
        while (key.empty()) key = console_.keyboard.poll();
        for (const FunctionKeyCode& functionKey : FunctionKeyCodes) {
            if (key == functionKey.text) {
                state = functionKey.state;
                break;
            }
        }
    }
    return state;
}
