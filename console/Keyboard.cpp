#include "console/Keyboard.h"

#include <utility>

#include "console/BreakMark.h"
#include "console/FatalError.h"
#include "console/FramePacer.h"
#include "console/KeyCodes.h"
#include "console/ScreenCodes.h"
#include "console/ServiceCall.h"
#include "console/TextScreen.h"

namespace {
constexpr std::uint8_t F1Scan = ScanCode::F1;
constexpr std::uint8_t F10Scan = ScanCode::functionKey(Keyboard::FunctionKeys);

// The shown legend: one field per key, its number then the start of its text.
constexpr int LegendRow = ScreenGrid::Rows;
constexpr int LegendFieldWidth = ScreenGrid::Columns / Keyboard::FunctionKeys;
constexpr std::size_t LegendTextShown = LegendFieldWidth - 2;
constexpr std::uint8_t FirstPrintable = 0x20;
}  // namespace

Keyboard::Keyboard(FramePacer& pacer, BreakMark& breakMark, TextScreen& screen,
                   Termination termination)
    : pacer_(pacer), breakMark_(breakMark), screen_(screen), termination_(std::move(termination)) {}

KeyString Keyboard::poll() {
    termination_.check();
    // Taking the mark also drops what was left of a text: the break handler does no more than
    // set the mark, and the mark is always looked at first.
    if (breakMark_.take()) {
        pending_.clear();
        pendingAt_ = 0;
        return KeyString(1, static_cast<char>(KeyCode::Break));
    }
    if (pendingAt_ < pending_.size()) return KeyString(1, pending_[pendingAt_++]);

    const std::optional<KeyPair> pair = pacer_.nextPair();
    // The pacer may have waited: a request that came meanwhile is acted on before any key.
    termination_.check();
    if (!pair) return {};
    if (pair->character != 0) return KeyString(1, static_cast<char>(pair->character));
    if (pair->scan >= F1Scan && pair->scan <= F10Scan) {
        const std::string& text = texts_[pair->scan - F1Scan];
        if (!text.empty()) {
            pending_ = text;
            pendingAt_ = 1;
            return KeyString(1, pending_.front());
        }
    }
    return extendedKey(pair->scan);
}

void Keyboard::setFunctionKey(std::int16_t number, std::string_view text) {
    CONSOLE_SERVICE;
    if (number < 1 || number > FunctionKeys) FatalError::raise(ErrorCode::IllegalFunctionCall);
    texts_[number - 1] = std::string(text.substr(0, MaxTextLength));
    redrawLegend();
}

void Keyboard::showFunctionKeyLegend(bool shown) {
    if (shown == legendShown_) return;
    legendShown_ = shown;
    redrawLegend();
}

void Keyboard::redrawLegend() {
    screen_.blankLegendRow();
    if (!legendShown_) return;
    // Written through the screen's character rule with the cursor put back afterwards; the last
    // column stays blank, since a character there would step the cursor past the screen's end.
    // Control codes show as spaces, so that none of them acts on the screen.
    const Cursor cursor = screen_.cursor();
    for (int key = 0; key < FunctionKeys; ++key) {
        screen_.locate(LegendRow, static_cast<std::int16_t>(key * LegendFieldWidth + 1));
        screen_.writeByte(static_cast<std::uint8_t>('0' + (key + 1) % FunctionKeys));
        const std::string_view text = std::string_view(texts_[key]).substr(0, LegendTextShown);
        for (char c : text) {
            const auto code = static_cast<std::uint8_t>(c);
            screen_.writeByte(code < FirstPrintable ? CellCode::Blank : code);
        }
    }
    screen_.locate(static_cast<std::int16_t>(cursor.row), static_cast<std::int16_t>(cursor.column));
}
