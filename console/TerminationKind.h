#pragma once
// How the program ended, left behind for whoever runs next.
#include <cstdint>

enum class TerminationKind : std::uint8_t {
    Normal = 0,    // a normal end or a hand-over
    Reported = 3,  // after a fatal report or the break report
    Internal = 4,  // after an internal error
};
