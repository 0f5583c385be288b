/*
 * Turns a press into a key pair in two stages, named keys first and characters second. pairOf()
 * turns away releases and Meta, then asks namedKey(); only when that has no answer does
 * characterOf() supply a character, which the modifiers send to the Alt, Ctrl or plain lookup of
 * KeyEventTable.
 */
#include "console/host/web/WebKeyMap.h"

#include <array>
#include <cstdint>

#include "console/keys/KeyEventTable.h"

namespace WebKeyMap {
namespace {
// USB HID keyboard usages (page 7) of the letters, A to Z in order.
constexpr std::int32_t UsageA = 0x04;
constexpr std::int32_t UsageZ = 0x1D;

struct NamedUsage {
    std::int32_t usage;
    Key key;
    // The keypad's digits and point type a character while Num Lock is on.
    bool typesWithNumLock;
};
// The size must equal the number of entries: a spare one would be zero-filled and match an event
// whose usage is 0.
constexpr std::array<NamedUsage, 38> NamedUsages{{
    {0x28, Key::Enter, false},    {0x29, Key::Escape, false},      {0x2A, Key::Backspace, false},
    {0x2B, Key::Tab, false},      {0x3A, Key::F1, false},          {0x3B, Key::F2, false},
    {0x3C, Key::F3, false},       {0x3D, Key::F4, false},          {0x3E, Key::F5, false},
    {0x3F, Key::F6, false},       {0x40, Key::F7, false},          {0x41, Key::F8, false},
    {0x42, Key::F9, false},       {0x43, Key::F10, false},         {0x44, Key::F11, false},
    {0x45, Key::F12, false},      {0x49, Key::Insert, false},      {0x4A, Key::Home, false},
    {0x4B, Key::PageUp, false},   {0x4C, Key::Delete, false},      {0x4D, Key::End, false},
    {0x4E, Key::PageDown, false}, {0x4F, Key::Right, false},       {0x50, Key::Left, false},
    {0x51, Key::Down, false},     {0x52, Key::Up, false},          {0x58, Key::KeypadEnter, false},
    {0x59, Key::Keypad1, true},   {0x5A, Key::Keypad2, true},      {0x5B, Key::Keypad3, true},
    {0x5C, Key::Keypad4, true},   {0x5D, Key::Keypad5, true},      {0x5E, Key::Keypad6, true},
    {0x5F, Key::Keypad7, true},   {0x60, Key::Keypad8, true},      {0x61, Key::Keypad9, true},
    {0x62, Key::Keypad0, true},   {0x63, Key::KeypadPeriod, true},
}};

std::optional<Key> namedKey(const WebKeyEvent& event) {
    for (const NamedUsage& entry : NamedUsages) {
        if (entry.usage != event.usage) continue;
        // Usage 0x5F with code point '7' leaves here without a name and is typed as a character by
        // pairOf(); with code point 0 it is Key::Keypad7.
        if (entry.typesWithNumLock && event.codePoint != 0) return std::nullopt;
        return entry.key;
    }
    return std::nullopt;
}

bool held(const WebKeyEvent& event, std::int32_t modifier) {
    return (event.modifiers & modifier) != 0;
}

// What Ctrl or Alt goes with: the character typed, else the key's own letter.
char32_t characterOf(const WebKeyEvent& event) {
    if (event.codePoint > 0) return static_cast<char32_t>(event.codePoint);
    if (event.usage >= UsageA && event.usage <= UsageZ) {
        // Usage 0x06 without a code point gives 'a' + 2, that is 'c', in lower case even with
        // Shift held.
        return static_cast<char32_t>(U'a' + (event.usage - UsageA));
    }
    return 0;
}
}  // namespace

std::optional<KeyPair> pairOf(const WebKeyEvent& event) {
    if (event.pressed == 0 || held(event, WebKeyEvent::Meta)) return std::nullopt;
    const KeyModifiers modifiers{held(event, WebKeyEvent::Shift), held(event, WebKeyEvent::Ctrl),
                                 held(event, WebKeyEvent::Alt)};
    if (const std::optional<Key> key = namedKey(event)) {
        return KeyEventTable::named(*key, modifiers);
    }
    const char32_t character = characterOf(event);
    if (character == 0) return std::nullopt;
    // Ctrl and Alt together give a character no pair; named keys have already returned above with
    // both modifiers passed on.
    if (modifiers.alt && modifiers.ctrl) return std::nullopt;
    if (modifiers.alt) return KeyEventTable::withAlt(character);
    if (modifiers.ctrl) return KeyEventTable::withCtrl(character);
    // The letter derived from the usage serves Alt and Ctrl only: a plain press of usage 0x04 that
    // typed nothing must not come out as 'a'.
    if (event.codePoint <= 0) return std::nullopt;
    return KeyEventTable::typed(character);
}
}  // namespace WebKeyMap
