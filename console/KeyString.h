#pragma once
// The key vocabulary shared by the keyboard, its host backend and the game.
#include <cstdint>
#include <string>

// What Keyboard::poll returns: empty (no key), one character, or code 0 and a scan code.
using KeyString = std::string;

// One key press in the PC convention: character code 0 for keys without a character.
struct KeyPair {
    std::uint8_t character = 0;
    std::uint8_t scan = 0;
    bool operator==(const KeyPair&) const = default;
};
