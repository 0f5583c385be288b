/*
 * Looks a control up in a small table and has KeyEventTable make its pair, so that a button and
 * its key cannot drift apart; also turns the stick's axes into one of four directions.
 */
#include "console/keys/GamepadTable.h"

#include <array>
#include <cstdlib>

#include "console/keys/KeyEvent.h"
#include "console/keys/KeyEventTable.h"

namespace GamepadTable {
namespace {
constexpr char32_t NoCharacter = 0;

// Each control by the key it stands for: a named key, or else a typed character.
struct Entry {
    PadControl control;
    std::optional<Key> key;
    char32_t character;
    bool repeats;
};
constexpr std::array<Entry, 7> Entries{{
    {PadControl::Up, Key::Up, NoCharacter, true},
    {PadControl::Down, Key::Down, NoCharacter, true},
    {PadControl::Left, Key::Left, NoCharacter, true},
    {PadControl::Right, Key::Right, NoCharacter, true},
    {PadControl::A, std::nullopt, U' ', false},
    {PadControl::Start, Key::F4, NoCharacter, false},
    {PadControl::Back, Key::F1, NoCharacter, false},
}};
}  // namespace

Meaning meaning(PadControl control) {
    Meaning result;
    // The break has no pair, so B leaves before the table and has no row in it.
    if (control == PadControl::B) {
        result.breakKey = true;
        return result;
    }
    for (const Entry& entry : Entries) {
        if (entry.control != control) continue;
        result.pair = entry.key ? KeyEventTable::named(*entry.key, {})
                                : KeyEventTable::typed(entry.character);
        result.repeats = entry.repeats;
    }
    return result;
}

std::optional<PadControl> stickDirection(int x, int y) {
    const int across = std::abs(x);
    const int down = std::abs(y);
    // An axis at exactly 16384 already counts as past the zone.
    if (across < DeadZone && down < DeadZone) return std::nullopt;
    // On a tie the horizontal axis wins: x = -20000, y = 20000 gives Left. Comparing distances as
    // int also keeps -32768 valid, as 32768.
    if (across >= down) return x < 0 ? PadControl::Left : PadControl::Right;
    return y < 0 ? PadControl::Up : PadControl::Down;
}
}  // namespace GamepadTable
