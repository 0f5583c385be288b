/*
 * Turns the bytes and escape sequences a terminal sends for keys into pairs of character code and
 * PC scan code. Single bytes and Alt with a letter go through a scan table of printable
 * characters; the longer sequences are parsed into numeric parameters, matched by final character
 * to a named key, joined with their modifiers and looked up in a second table. Both tables are
 * built at compile time and nothing here is changed at run time, so calls may come in any order.
 * Input that matches no key yields an empty optional, not a nearest guess.
 */
#include "console/terminal/KeySequenceTable.h"

#include <array>
#include <string_view>

#include "console/KeyCodes.h"

namespace KeySequenceTable {
namespace {
constexpr std::uint8_t Delete = 0x7F;
constexpr std::size_t AsciiCount = 0x80;

constexpr KeyPair Enter{13, 0x1C};
constexpr KeyPair Tab{9, 0x0F};
constexpr KeyPair Backspace{8, 0x0E};
// Shares Tab's scan code; only the zero character tells the two apart.
constexpr KeyPair ShiftTab{0, 0x0F};

// PC scan codes (set 1) of the printable characters on a US layout, unshifted and shifted.
struct ScanRow {
    std::string_view plain;
    std::string_view shifted;
    // The scan code of the first character; each later one adds its index, so 'e', at index 2 of
    // the row from 0x10, has 0x12. Both strings must be equally long, as one index serves both.
    std::uint8_t firstScan;
};
constexpr std::uint8_t SpaceScan = 0x39;
// Rows follow runs of consecutive scan codes, not the look of the keyboard: the backquote closes
// the third row at 0x1E + 11 = 0x29, and the backslash opens the fourth at 0x2B because 0x2A
// belongs to no character.
constexpr std::array<ScanRow, 4> ScanRows{{
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
}};

// Indexed by ASCII code; control codes and 0x7F stay at zero, since no row names them.
constexpr std::array<std::uint8_t, AsciiCount> PrintableScans = [] {
    std::array<std::uint8_t, AsciiCount> scans{};
    scans[' '] = SpaceScan;
    for (const ScanRow& row : ScanRows) {
        for (std::size_t i = 0; i < row.plain.size(); ++i) {
            const auto scan = static_cast<std::uint8_t>(row.firstScan + i);
            scans[static_cast<unsigned char>(row.plain[i])] = scan;
            scans[static_cast<unsigned char>(row.shifted[i])] = scan;
        }
    }
    return scans;
}();

// The argument must be below 0x80: the table ends there and the index is not checked.
std::uint8_t scanOf(char printable) {
    return PrintableScans[static_cast<unsigned char>(printable)];
}

bool isLetter(std::uint8_t b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'); }

// The keys that carry no character, with their scan codes alone and with Shift, Ctrl and Alt.
// clang-format off
enum class Named : std::uint8_t {
    Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, Count,
};
// clang-format on
struct ModifiedScans {
    std::uint8_t plain, shift, ctrl, alt;
};
constexpr int BlockFunctionKeys = 10;
constexpr std::uint8_t F1Scan = ScanCode::F1, ShiftF1Scan = 0x54, CtrlF1Scan = 0x5E,
                       AltF1Scan = 0x68;

// Rows stand in the order of Named, whose values are the indices, so a key added or moved there
// must be added or moved here. The first ten rows are listed, and the function keys are filled in
// afterwards.
constexpr std::array<ModifiedScans, static_cast<std::size_t>(Named::Count)> NamedScans = [] {
    std::array<ModifiedScans, static_cast<std::size_t>(Named::Count)> scans{{
        {Arrows.up, Arrows.up, 0x8D, 0x98},
        {Arrows.down, Arrows.down, 0x91, 0xA0},
        {Arrows.left, Arrows.left, 0x73, 0x9B},
        {Arrows.right, Arrows.right, 0x74, 0x9D},
        {0x47, 0x47, 0x77, 0x97},  // Home
        {0x4F, 0x4F, 0x75, 0x9F},  // End
        {0x49, 0x49, 0x84, 0x99},  // PageUp
        {0x51, 0x51, 0x76, 0xA1},  // PageDown
        {0x52, 0x52, 0x92, 0xA2},  // Insert
        {0x53, 0x53, 0x93, 0xA3},  // Delete
    }};
    // Each modifier has its own run of ten codes, so Ctrl with F3 is 0x5E + 2 = 0x60.
    for (int i = 0; i < BlockFunctionKeys; ++i) {
        scans[static_cast<std::size_t>(Named::F1) + i] = {
            static_cast<std::uint8_t>(F1Scan + i), static_cast<std::uint8_t>(ShiftF1Scan + i),
            static_cast<std::uint8_t>(CtrlF1Scan + i), static_cast<std::uint8_t>(AltF1Scan + i)};
    }
    // F11 and F12 cannot continue the runs: Shift with F10 is 0x5D, and the next code, 0x5E, is
    // already Ctrl with F1.
    scans[static_cast<std::size_t>(Named::F11)] = {0x85, 0x87, 0x89, 0x8B};
    scans[static_cast<std::size_t>(Named::F12)] = {0x86, 0x88, 0x8A, 0x8C};
    return scans;
}();

// Index 0 is F1. This relies on the function keys being consecutive in Named, and the caller keeps
// the index in range.
Named functionKey(int index) { return static_cast<Named>(static_cast<int>(Named::F1) + index); }

struct Modifiers {
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
    // A union, so a modifier that comes from two sources, such as the final and the parameter,
    // counts once.
    Modifiers operator|(Modifiers other) const {
        return {shift || other.shift, alt || other.alt, ctrl || other.ctrl};
    }
};
constexpr Modifiers NoModifiers{};
constexpr Modifiers ShiftOnly{true, false, false};
constexpr Modifiers AltOnly{false, true, false};
constexpr Modifiers CtrlOnly{false, false, true};

Modifiers altIf(bool alt) { return alt ? AltOnly : NoModifiers; }

// As the PC's keyboard service ranks them: Alt over Ctrl over Shift.
KeyPair pairOf(Named key, Modifiers modifiers) {
    const ModifiedScans& scans = NamedScans[static_cast<std::size_t>(key)];
    // The zero character marks a key without one. Only the highest modifier shows in the result:
    // Ctrl and Shift with Left give 0x73, the same as Ctrl alone.
    if (modifiers.alt) return {0, scans.alt};
    if (modifiers.ctrl) return {0, scans.ctrl};
    if (modifiers.shift) return {0, scans.shift};
    return {0, scans.plain};
}

// The modifier parameter is 1 plus a set of bits; the bits above Ctrl (Meta and more) add nothing.
constexpr int MaxModifier = 16;
constexpr int ShiftBit = 1;
constexpr int AltBit = 2;
constexpr int CtrlBit = 4;

std::optional<Modifiers> modifiersOf(int parameter) {
    if (parameter < 1 || parameter > MaxModifier) return std::nullopt;
    // For example, 6 leaves bits 5, which is Shift and Ctrl; 10 leaves 9, which is Shift with the
    // higher bit dropped.
    const int bits = parameter - 1;
    return Modifiers{(bits & ShiftBit) != 0, (bits & AltBit) != 0, (bits & CtrlBit) != 0};
}

// Up to two numeric parameters separated by ';'; an empty one is absent and takes its default.
constexpr int MaxParameters = 2;
constexpr int MaxParameter = 999;  // no key has more; keeps the arithmetic small

struct Parameters {
    int count = 0;
    // An absent value stays distinct from a typed zero, so callers can choose a default for the
    // first and refuse the second.
    std::array<std::optional<int>, MaxParameters> values{};
};

std::optional<Parameters> parametersOf(std::string_view text) {
    Parameters parameters;
    // Empty text counts as no parameters, whereas a lone ';' counts as two absent ones.
    if (text.empty()) return parameters;
    parameters.count = 1;
    for (char c : text) {
        if (c == ';') {
            // Checked before any digit is stored, which keeps the index into values within the
            // array.
            if (++parameters.count > MaxParameters) return std::nullopt;
            continue;
        }
        // Private markers, sub-parameters and intermediates belong to no key.
        if (c < '0' || c > '9') return std::nullopt;
        std::optional<int>& value = parameters.values[parameters.count - 1];
        value = value.value_or(0) * 10 + (c - '0');
        // Checked after every digit, so the number never passes 9999 before it is refused, however
        // long the text.
        if (*value > MaxParameter) return std::nullopt;
    }
    return parameters;
}

// The modifiers of a key with a letter final: none, or "1;m"; where the modifier may stand alone
// (after SS3), also "m".
std::optional<Modifiers> letterModifiers(const Parameters& parameters, bool aloneAllowed) {
    if (parameters.count == 0) return NoModifiers;
    if (parameters.count == 1) {
        // A lone number after CSI is refused, so "5A" is no key there, while after SS3 it is read
        // as Ctrl.
        if (!aloneAllowed || !parameters.values[0]) return std::nullopt;
        return modifiersOf(*parameters.values[0]);
    }
    // The first parameter is only a placeholder: "1;5" and ";5" both mean Ctrl, and "2;5" is
    // refused.
    if (parameters.values[0].value_or(1) != 1) return std::nullopt;
    return modifiersOf(parameters.values[1].value_or(1));
}

struct FinalKey {
    char final;
    Named key;
};
constexpr std::array<FinalKey, 10> LetterFinals{{
    {'A', Named::Up},
    {'B', Named::Down},
    {'C', Named::Right},
    {'D', Named::Left},
    {'H', Named::Home},
    {'F', Named::End},
    {'P', Named::F1},
    {'Q', Named::F2},
    {'R', Named::F3},
    {'S', Named::F4},
}};
// rxvt's modified arrows: lower-case finals, Shift after CSI and Ctrl after SS3.
constexpr std::array<FinalKey, 4> LowerArrowFinals{{
    {'a', Named::Up},
    {'b', Named::Down},
    {'c', Named::Right},
    {'d', Named::Left},
}};

template <std::size_t N>
std::optional<Named> keyOfFinal(const std::array<FinalKey, N>& table, char final) {
    for (const FinalKey& entry : table) {
        if (entry.final == final) return entry.key;
    }
    return std::nullopt;
}

// The first parameter of "CSI p ~" in the vt220, xterm, rxvt and Linux console forms. 25 to 34
// are the shifted F3 to F10 of the Linux console and rxvt, whose shifted F1 and F2 are taken as
// F11 and F12.
struct TildeKey {
    int parameter;
    Named key;
    // Modifiers the number itself implies: 25 is F3 with Shift, which ends as scan code 0x54 + 2 =
    // 0x56.
    Modifiers modifiers;
};
constexpr std::array<TildeKey, 28> TildeKeys{{
    {1, Named::Home, NoModifiers},   {7, Named::Home, NoModifiers},
    {2, Named::Insert, NoModifiers}, {3, Named::Delete, NoModifiers},
    {4, Named::End, NoModifiers},    {8, Named::End, NoModifiers},
    {5, Named::PageUp, NoModifiers}, {6, Named::PageDown, NoModifiers},
    {11, Named::F1, NoModifiers},    {12, Named::F2, NoModifiers},
    {13, Named::F3, NoModifiers},    {14, Named::F4, NoModifiers},
    {15, Named::F5, NoModifiers},    {17, Named::F6, NoModifiers},
    {18, Named::F7, NoModifiers},    {19, Named::F8, NoModifiers},
    {20, Named::F9, NoModifiers},    {21, Named::F10, NoModifiers},
    {23, Named::F11, NoModifiers},   {24, Named::F12, NoModifiers},
    {25, Named::F3, ShiftOnly},      {26, Named::F4, ShiftOnly},
    {28, Named::F5, ShiftOnly},      {29, Named::F6, ShiftOnly},
    {31, Named::F7, ShiftOnly},      {32, Named::F8, ShiftOnly},
    {33, Named::F9, ShiftOnly},      {34, Named::F10, ShiftOnly},
}};
// rxvt's finals for Ctrl, Shift and both, in place of the modifier parameter.
constexpr char TildeFinal = '~';
constexpr char CtrlFinal = '^';
constexpr char ShiftFinal = '$';
constexpr char CtrlShiftFinal = '@';
constexpr char BackTabFinal = 'Z';

std::optional<TildeKey> tildeKeyOf(int parameter) {
    for (const TildeKey& entry : TildeKeys) {
        if (entry.parameter == parameter) return entry;
    }
    return std::nullopt;
}

std::optional<KeyPair> tildeSequence(const Parameters& parameters, char final, Modifiers prefix) {
    // No default exists here, since this number alone names the key.
    if (!parameters.values[0]) return std::nullopt;
    const std::optional<TildeKey> key = tildeKeyOf(*parameters.values[0]);
    if (!key) return std::nullopt;
    Modifiers modifiers = key->modifiers | prefix;
    if (final == TildeFinal) {
        // A missing modifier reads as 1, meaning none. "3;5~" is Delete with Ctrl, scan code 0x93.
        const std::optional<Modifiers> given = modifiersOf(parameters.values[1].value_or(1));
        if (!given) return std::nullopt;
        return pairOf(key->key, modifiers | *given);
    }
    // The other finals already state the modifiers, so a second parameter is refused.
    if (parameters.count != 1) return std::nullopt;
    // The two negative tests let '@' pass both and gain Ctrl and Shift, while '^' gains only Ctrl
    // and '$' only Shift.
    if (final != ShiftFinal) modifiers = modifiers | CtrlOnly;
    if (final != CtrlFinal) modifiers = modifiers | ShiftOnly;
    return pairOf(key->key, modifiers);
}
}  // namespace

std::optional<KeyPair> singleByte(std::uint8_t byte) {
    if (byte >= ' ' && byte < Delete) return KeyPair{byte, PrintableScans[byte]};
    switch (byte) {
        case 0x00:
        case KeyCode::Break:
            return std::nullopt;
        case 0x08:
        case Delete:
            return Backspace;
        case 0x09:
            return Tab;
        case 0x0D:
            return Enter;
        case 0x1B:
            return EscapeKey;
        // The PC's Ctrl with \ ] 6 -.
        case 0x1C:
            return KeyPair{byte, scanOf('\\')};
        case 0x1D:
            return KeyPair{byte, scanOf(']')};
        case 0x1E:
            return KeyPair{byte, scanOf('6')};
        case 0x1F:
            return KeyPair{byte, scanOf('-')};
        default:
            break;
    }
    // What remains below 0x20 is Ctrl with a letter, 0x01 for 'a' to 0x1A for 'z'. A line feed,
    // 0x0A, is therefore Ctrl with J: the pair 0x0A, 0x24.
    if (byte < Delete) return KeyPair{byte, scanOf(static_cast<char>('a' + byte - 1))};
    return std::nullopt;
}

std::optional<KeyPair> character(std::uint8_t code) {
    if (code == 0 || code == KeyCode::Break) return std::nullopt;
    // The zero scan code says that no key stands behind the character.
    return KeyPair{code, 0};
}

std::optional<KeyPair> altWith(std::uint8_t byte) {
    if (!isLetter(byte)) return std::nullopt;
    // Setting bit 0x20 folds capitals to lower case, so 'Q' and 'q' both give 0x10. The letter
    // check above also keeps the table index in range.
    return KeyPair{0, scanOf(static_cast<char>(byte | 0x20))};
}

std::optional<KeyPair> controlSequence(std::string_view parameterText, char final, bool alt) {
    const std::optional<Parameters> parameters = parametersOf(parameterText);
    if (!parameters) return std::nullopt;
    const Modifiers prefix = altIf(alt);
    switch (final) {
        case TildeFinal:
        case CtrlFinal:
        case ShiftFinal:
        case CtrlShiftFinal:
            return tildeSequence(*parameters, final, prefix);
        case BackTabFinal:
            // Back-tab has one fixed pair with no modified forms, so parameters or Alt make it no
            // key.
            if (parameters->count != 0 || alt) return std::nullopt;
            return ShiftTab;
        default:
            break;
    }
    if (const std::optional<Named> key = keyOfFinal(LetterFinals, final)) {
        // A modifier must come as the second parameter here: "1;2" with final 'P' is Shift with
        // F1, scan code 0x54.
        const std::optional<Modifiers> modifiers = letterModifiers(*parameters, false);
        if (!modifiers) return std::nullopt;
        return pairOf(*key, *modifiers | prefix);
    }
    if (const std::optional<Named> key = keyOfFinal(LowerArrowFinals, final)) {
        // The lower-case final already carries its modifier, so parameters are refused.
        if (parameters->count != 0) return std::nullopt;
        return pairOf(*key, ShiftOnly | prefix);
    }
    return std::nullopt;
}

std::optional<KeyPair> singleShift(std::string_view parameterText, char final, bool alt) {
    const std::optional<Parameters> parameters = parametersOf(parameterText);
    if (!parameters) return std::nullopt;
    const Modifiers prefix = altIf(alt);
    if (const std::optional<Named> key = keyOfFinal(LetterFinals, final)) {
        // Unlike after CSI, the modifier may stand alone: "5" with final 'P' is Ctrl with F1, scan
        // code 0x5E.
        const std::optional<Modifiers> modifiers = letterModifiers(*parameters, true);
        if (!modifiers) return std::nullopt;
        return pairOf(*key, *modifiers | prefix);
    }
    if (const std::optional<Named> key = keyOfFinal(LowerArrowFinals, final)) {
        if (parameters->count != 0) return std::nullopt;
        // The same letters mean Shift in controlSequence, so the two functions cannot share this
        // branch: 'a' here is Ctrl with Up, 0x8D.
        return pairOf(*key, CtrlOnly | prefix);
    }
    return std::nullopt;
}

std::optional<KeyPair> linuxFunctionKey(char final, bool alt) {
    // Keeps the index passed to functionKey between 0 and 4. 'C' with Alt is F3, scan code 0x68 +
    // 2 = 0x6A.
    if (final < 'A' || final > 'E') return std::nullopt;
    return pairOf(functionKey(final - 'A'), altIf(alt));
}
}  // namespace KeySequenceTable
