/*
 * Turns characters, control codes and special keys into pairs of a character code and a scan code.
 * Two lookup tables are built at compile time: one leads from a character to its key's scan code,
 * the other from a special key's plain scan code to those with modifiers. The functions keep no
 * changing state, so they can be called in any order, and input that stands for no key gives an
 * empty optional.
 */
#include "console/PcKeyboard.h"

#include <array>
#include <string_view>

#include "console/KeyCodes.h"

namespace PcKeyboard {
namespace {
constexpr char32_t FirstPrintable = 0x20;
constexpr char32_t LastPrintable = 0x7E;
constexpr std::size_t AsciiCount = 0x80;
constexpr std::uint8_t LastControl = 0x1F;
constexpr char32_t LowerCaseBit = 0x20;

// PC scan codes (set 1) of the printable characters on a US layout, unshifted and shifted.
struct ScanRow {
    std::string_view plain;
    // Must be as long as plain, since one index walks both strings.
    std::string_view shifted;
    std::uint8_t firstScan;
};
constexpr std::uint8_t SpaceScan = 0x39;
constexpr std::array<ScanRow, 4> ScanRows{{
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
}};

constexpr std::array<std::uint8_t, AsciiCount> PrintableScans = [] {
    std::array<std::uint8_t, AsciiCount> scans{};
    scans[' '] = SpaceScan;
    for (const ScanRow& row : ScanRows) {
        for (std::size_t i = 0; i < row.plain.size(); ++i) {
            // Neighbours in a row have consecutive scan codes: e is at index 2 of the row from
            // 0x10, so e and E both get 0x12.
            const auto scan = static_cast<std::uint8_t>(row.firstScan + i);
            scans[static_cast<unsigned char>(row.plain[i])] = scan;
            scans[static_cast<unsigned char>(row.shifted[i])] = scan;
        }
    }
    return scans;
}();

// Takes ASCII only, as the table ends at 0x7F.
std::uint8_t scanOf(char printable) {
    return PrintableScans[static_cast<unsigned char>(printable)];
}

bool isLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

// The keys without a character: their scan code alone, and with Shift, Ctrl and Alt.
struct ModifiedScans {
    std::uint8_t plain, shift, ctrl, alt;
};
constexpr int BlockFunctionKeys = 10;
constexpr std::uint8_t ShiftF1Scan = 0x54, CtrlF1Scan = 0x5E, AltF1Scan = 0x68;
constexpr std::size_t ExtendedKeys = 22;

constexpr std::array<ModifiedScans, ExtendedKeys> ExtendedScans = [] {
    std::array<ModifiedScans, ExtendedKeys> scans{{
        {Arrows.up, Arrows.up, 0x8D, 0x98},
        {Arrows.down, Arrows.down, 0x91, 0xA0},
        {Arrows.left, Arrows.left, 0x73, 0x9B},
        {Arrows.right, Arrows.right, 0x74, 0x9D},
        {ScanCode::Home, ScanCode::Home, 0x77, 0x97},
        {ScanCode::End, ScanCode::End, 0x75, 0x9F},
        {ScanCode::PageUp, ScanCode::PageUp, 0x84, 0x99},
        {ScanCode::PageDown, ScanCode::PageDown, 0x76, 0xA1},
        {ScanCode::Insert, ScanCode::Insert, 0x92, 0xA2},
        {ScanCode::Delete, ScanCode::Delete, 0x93, 0xA3},
        {ScanCode::F11, 0x87, 0x89, 0x8B},
        {ScanCode::F12, 0x88, 0x8A, 0x8C},
    }};
    // The function keys fill the last ten places, from index 12 on; F3 gets 0x56 with Shift, 0x60
    // with Ctrl and 0x6A with Alt.
    constexpr std::size_t FirstFunctionKey = ExtendedKeys - BlockFunctionKeys;
    for (int i = 0; i < BlockFunctionKeys; ++i) {
        scans[FirstFunctionKey + static_cast<std::size_t>(i)] = {
            ScanCode::functionKey(i + 1), static_cast<std::uint8_t>(ShiftF1Scan + i),
            static_cast<std::uint8_t>(CtrlF1Scan + i), static_cast<std::uint8_t>(AltF1Scan + i)};
    }
    return scans;
}();
}  // namespace

std::optional<KeyPair> printable(char32_t character) {
    // The range check also guards the table index below.
    if (character < FirstPrintable || character > LastPrintable) return std::nullopt;
    return KeyPair{static_cast<std::uint8_t>(character), PrintableScans[character]};
}

std::optional<KeyPair> control(std::uint8_t code) {
    // Codes that have a key of their own leave first, so Ctrl-H comes out as Backspace and not as
    // the H key.
    switch (code) {
        case 0x00:
        case KeyCode::Break:
            return std::nullopt;
        case Backspace.character:
            return Backspace;
        case Tab.character:
            return Tab;
        case Enter.character:
            return Enter;
        case Escape.character:
            return Escape;
        // Ctrl with \ ] 6 -.
        case 0x1C:
            return KeyPair{code, scanOf('\\')};
        case 0x1D:
            return KeyPair{code, scanOf(']')};
        case 0x1E:
            return KeyPair{code, scanOf('6')};
        case 0x1F:
            return KeyPair{code, scanOf('-')};
        default:
            break;
    }
    if (code > LastControl) return std::nullopt;
    // Only letter codes from 1 to 26 get this far, so the sum is a lower-case letter: code 17
    // gives q and scan code 0x10.
    return KeyPair{code, scanOf(static_cast<char>('a' + code - 1))};
}

std::optional<KeyPair> character(std::uint8_t code) {
    if (code == 0 || code == KeyCode::Break) return std::nullopt;
    return KeyPair{code, 0};
}

std::optional<KeyPair> altLetter(char32_t character) {
    if (!isLetter(character)) return std::nullopt;
    // Q (0x51) becomes q (0x71) and gives 0x10; the letter test before it keeps the index inside
    // the table.
    return KeyPair{0, PrintableScans[character | LowerCaseBit]};
}

std::optional<KeyPair> extended(std::uint8_t scan, KeyModifiers modifiers) {
    for (const ModifiedScans& scans : ExtendedScans) {
        // A key is found by its plain scan code alone. The tests below then rank the modifiers, so
        // Home with both Ctrl and Alt gives 0x97, the Alt code.
        if (scans.plain != scan) continue;
        if (modifiers.alt) return KeyPair{0, scans.alt};
        if (modifiers.ctrl) return KeyPair{0, scans.ctrl};
        if (modifiers.shift) return KeyPair{0, scans.shift};
        return KeyPair{0, scans.plain};
    }
    return std::nullopt;
}
}  // namespace PcKeyboard
