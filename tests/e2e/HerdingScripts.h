#pragma once
// Herding keys for the start layout ("U", "D", "L", "R" for the arrows), found by a breadth-first
// search over the rules' model. Each part brings one elephant in through the pen's opening and
// leaves every other elephant where it stood.
#include <string_view>

// Elephant 3 alone, from its start into the pen's bottom left corner.
inline constexpr std::string_view ElephantThreeIn = "UUUURRRRRRRRRRUUUUUULLLLLLLLLLLLLDDDDDDDR";

// The whole round: elephant 1 round the pen and in to the left, 3 in to the right, 2 into the
// middle, and 0, whose arrival wins the round.
inline constexpr std::string_view WinningRound[] = {
    "UUUULLLLLLLLLLLDDDDDDDRRRRDDDDRDDLLLLLLLLLLLLLULUUUUUUUUUUUUURRRRRRRRUR"
    "DRDRRRRRRDDRRRRRRRRRLLLL",
    "LUURRRRRRRRRRUUUUUULLLLLLLLLLLLLDDDDDDDL",
    "URRRRRRRRRRRRRRRRRDDDDDDDDDRRRRRRRRRRUUUUUUUUUUUUULLULDLDLLLLLLLLLLLLLLLLLLLLLDDD",
    "LLLLLLLLLLLLLLLDLLLLLLLLLULULULUUULLLLLLLLLURRRRRRRRRRRURDRDRDRDRRRRRRRRRRRR",
};
