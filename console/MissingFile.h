#pragma once
// A file the program looked for in its working folder and did not find, and what it wanted it
// for: besides the report, the end names it to the player.
#include <cstdint>
#include <string>

struct MissingFile {
    enum class Use : std::uint8_t { Read, Delete, Start };

    std::string name;  // as the program asked for it
    Use use = Use::Read;
};
