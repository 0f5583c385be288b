#pragma once
// The state code of the main loop and the one-character texts by which the function keys reach it.
#include <array>
#include <cstdint>
#include <string_view>

enum class GameState : std::int16_t {
    Playing = 0,
    AllPenned = -1,
    BackToTitle = 1,
    DeleteLogAndHandOver = 2,
    HandOver = 3,
    NewRound = 4,
    Quit = 5,
};

// A function key, the text it is given at start-up, and the state its text selects.
struct FunctionKeyCode {
    std::int16_t keyNumber;
    std::string_view text;
    GameState state;
};

// In the order the keys are assigned and the key poll's result is compared: F1, F2, F3, F4, F10.
inline constexpr std::array<FunctionKeyCode, 5> FunctionKeyCodes{{
    {1, "\xC8", GameState::BackToTitle},
    {2, "\xC9", GameState::DeleteLogAndHandOver},
    {3, "\xCA", GameState::HandOver},
    {4, "\xCB", GameState::NewRound},
    {10, "\xCC", GameState::Quit},
}};
