#include "console/terminal/KeySequenceTable.h"

#include <array>
#include <string_view>

#include "console/KeyCodes.h"
#include "console/PcKeyboard.h"

namespace KeySequenceTable {
namespace {
constexpr std::uint8_t Delete = 0x7F;
constexpr std::uint8_t FirstPrintable = 0x20;

constexpr KeyModifiers NoModifiers{};
constexpr KeyModifiers ShiftOnly{.shift = true};
constexpr KeyModifiers CtrlOnly{.ctrl = true};
constexpr KeyModifiers AltOnly{.alt = true};

KeyModifiers altIf(bool alt) { return alt ? AltOnly : NoModifiers; }
KeyModifiers combined(KeyModifiers a, KeyModifiers b) {
    return {a.shift || b.shift, a.ctrl || b.ctrl, a.alt || b.alt};
}

// The modifier parameter is 1 plus a set of bits; the bits above Ctrl (Meta and more) add nothing.
constexpr int MaxModifier = 16;
constexpr int ShiftBit = 1;
constexpr int AltBit = 2;
constexpr int CtrlBit = 4;

std::optional<KeyModifiers> modifiersOf(int parameter) {
    if (parameter < 1 || parameter > MaxModifier) return std::nullopt;
    const int bits = parameter - 1;
    return KeyModifiers{.shift = (bits & ShiftBit) != 0,
                        .ctrl = (bits & CtrlBit) != 0,
                        .alt = (bits & AltBit) != 0};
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
std::optional<KeyModifiers> letterModifiers(const Parameters& parameters, bool aloneAllowed) {
    if (parameters.count == 0) return NoModifiers;
    if (parameters.count == 1) {
        if (!aloneAllowed || !parameters.values[0]) return std::nullopt;
        return modifiersOf(*parameters.values[0]);
    }
    if (parameters.values[0].value_or(1) != 1) return std::nullopt;
    return modifiersOf(parameters.values[1].value_or(1));
}

// The keys by their final byte, each named by the scan code it gives alone.
struct FinalKey {
    char final;
    std::uint8_t scan;
};
constexpr std::array<FinalKey, 10> LetterFinals{{
    {'A', Arrows.up},
    {'B', Arrows.down},
    {'C', Arrows.right},
    {'D', Arrows.left},
    {'H', ScanCode::Home},
    {'F', ScanCode::End},
    {'P', ScanCode::functionKey(1)},
    {'Q', ScanCode::functionKey(2)},
    {'R', ScanCode::functionKey(3)},
    {'S', ScanCode::functionKey(4)},
}};
// rxvt's modified arrows: lower-case finals, Shift after CSI and Ctrl after SS3.
constexpr std::array<FinalKey, 4> LowerArrowFinals{{
    {'a', Arrows.up},
    {'b', Arrows.down},
    {'c', Arrows.right},
    {'d', Arrows.left},
}};

template <std::size_t N>
std::optional<std::uint8_t> keyOfFinal(const std::array<FinalKey, N>& table, char final) {
    for (const FinalKey& entry : table) {
        if (entry.final == final) return entry.scan;
    }
    return std::nullopt;
}

// The first parameter of "CSI p ~" in the vt220, xterm, rxvt and Linux console forms. 25 to 34
// are the shifted F3 to F10 of the Linux console and rxvt, whose shifted F1 and F2 are taken as
// F11 and F12.
struct TildeKey {
    int parameter;
    std::uint8_t scan;
    KeyModifiers modifiers;
};
constexpr std::array<TildeKey, 28> TildeKeys{{
    {1, ScanCode::Home, NoModifiers},
    {7, ScanCode::Home, NoModifiers},
    {2, ScanCode::Insert, NoModifiers},
    {3, ScanCode::Delete, NoModifiers},
    {4, ScanCode::End, NoModifiers},
    {8, ScanCode::End, NoModifiers},
    {5, ScanCode::PageUp, NoModifiers},
    {6, ScanCode::PageDown, NoModifiers},
    {11, ScanCode::functionKey(1), NoModifiers},
    {12, ScanCode::functionKey(2), NoModifiers},
    {13, ScanCode::functionKey(3), NoModifiers},
    {14, ScanCode::functionKey(4), NoModifiers},
    {15, ScanCode::functionKey(5), NoModifiers},
    {17, ScanCode::functionKey(6), NoModifiers},
    {18, ScanCode::functionKey(7), NoModifiers},
    {19, ScanCode::functionKey(8), NoModifiers},
    {20, ScanCode::functionKey(9), NoModifiers},
    {21, ScanCode::functionKey(10), NoModifiers},
    {23, ScanCode::F11, NoModifiers},
    {24, ScanCode::F12, NoModifiers},
    {25, ScanCode::functionKey(3), ShiftOnly},
    {26, ScanCode::functionKey(4), ShiftOnly},
    {28, ScanCode::functionKey(5), ShiftOnly},
    {29, ScanCode::functionKey(6), ShiftOnly},
    {31, ScanCode::functionKey(7), ShiftOnly},
    {32, ScanCode::functionKey(8), ShiftOnly},
    {33, ScanCode::functionKey(9), ShiftOnly},
    {34, ScanCode::functionKey(10), ShiftOnly},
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

std::optional<KeyPair> tildeSequence(const Parameters& parameters, char final,
                                     KeyModifiers prefix) {
    if (!parameters.values[0]) return std::nullopt;
    const std::optional<TildeKey> key = tildeKeyOf(*parameters.values[0]);
    if (!key) return std::nullopt;
    KeyModifiers modifiers = combined(key->modifiers, prefix);
    if (final == TildeFinal) {
        const std::optional<KeyModifiers> given = modifiersOf(parameters.values[1].value_or(1));
        if (!given) return std::nullopt;
        return PcKeyboard::extended(key->scan, combined(modifiers, *given));
    }
    if (parameters.count != 1) return std::nullopt;
    if (final != ShiftFinal) modifiers = combined(modifiers, CtrlOnly);
    if (final != CtrlFinal) modifiers = combined(modifiers, ShiftOnly);
    return PcKeyboard::extended(key->scan, modifiers);
}
}  // namespace

std::optional<KeyPair> singleByte(std::uint8_t byte) {
    // A terminal's Backspace sends DEL or BS.
    if (byte == Delete) return PcKeyboard::Backspace;
    if (byte < FirstPrintable) return PcKeyboard::control(byte);
    return PcKeyboard::printable(byte);
}

std::optional<KeyPair> altWith(std::uint8_t byte) { return PcKeyboard::altLetter(byte); }

std::optional<KeyPair> controlSequence(std::string_view parameterText, char final, bool alt) {
    const std::optional<Parameters> parameters = parametersOf(parameterText);
    if (!parameters) return std::nullopt;
    const KeyModifiers prefix = altIf(alt);
    switch (final) {
        case TildeFinal:
        case CtrlFinal:
        case ShiftFinal:
        case CtrlShiftFinal:
            return tildeSequence(*parameters, final, prefix);
        case BackTabFinal:
            if (parameters->count != 0 || alt) return std::nullopt;
            return PcKeyboard::BackTab;
        default:
            break;
    }
    if (const std::optional<std::uint8_t> key = keyOfFinal(LetterFinals, final)) {
        const std::optional<KeyModifiers> modifiers = letterModifiers(*parameters, false);
        if (!modifiers) return std::nullopt;
        return PcKeyboard::extended(*key, combined(*modifiers, prefix));
    }
    if (const std::optional<std::uint8_t> key = keyOfFinal(LowerArrowFinals, final)) {
        if (parameters->count != 0) return std::nullopt;
        return PcKeyboard::extended(*key, combined(ShiftOnly, prefix));
    }
    return std::nullopt;
}

std::optional<KeyPair> singleShift(std::string_view parameterText, char final, bool alt) {
    const std::optional<Parameters> parameters = parametersOf(parameterText);
    if (!parameters) return std::nullopt;
    const KeyModifiers prefix = altIf(alt);
    if (const std::optional<std::uint8_t> key = keyOfFinal(LetterFinals, final)) {
        const std::optional<KeyModifiers> modifiers = letterModifiers(*parameters, true);
        if (!modifiers) return std::nullopt;
        return PcKeyboard::extended(*key, combined(*modifiers, prefix));
    }
    if (const std::optional<std::uint8_t> key = keyOfFinal(LowerArrowFinals, final)) {
        if (parameters->count != 0) return std::nullopt;
        return PcKeyboard::extended(*key, combined(CtrlOnly, prefix));
    }
    return std::nullopt;
}

std::optional<KeyPair> linuxFunctionKey(char final, bool alt) {
    if (final < 'A' || final > 'E') return std::nullopt;
    return PcKeyboard::extended(ScanCode::functionKey(final - 'A' + 1), altIf(alt));
}
}  // namespace KeySequenceTable
