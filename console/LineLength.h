#pragma once
// The most one line read of a text file delivers; a longer line is cut there and its rest read as
// the next line.
#include <cstddef>

inline constexpr std::size_t MaxLineLength = 255;
