/*
 * Shows the title and result texts and holds the program at the title until the space bar is read.
 * The tunes are queued before the title is drawn, so they can sound during the wait. Both screens
 * centre their text through centredColumn.
 */
#include "game/Screens.h"

#include <cmath>

#include "console/Keyboard.h"
#include "console/ScreenCodes.h"
#include "console/TextScreen.h"
#include "game/TextLines.h"
#include "game/Tunes.h"

namespace {
constexpr float CentreColumn = 40.0f;
constexpr float Half = 0.5f;
constexpr std::int16_t ResultRow = 12;
constexpr std::string_view StartKey{" "};
}  // namespace

Screens::Screens(TextScreen& screen, Keyboard& keyboard, Tunes& tunes, const TextLines& texts)
    : screen_(screen), keyboard_(keyboard), tunes_(tunes), texts_(texts) {}

// An odd length is halved downwards: 25 characters give 40 - 12 = 28, and 24 give the same column.
std::int16_t Screens::centredColumn(std::size_t length) {
    const float column = CentreColumn - std::floor(static_cast<float>(length) * Half);
    // std::lround takes halves away from zero; a whole number stays as it is.
    return static_cast<std::int16_t>(std::lround(column));
}

void Screens::showTitle() {
    tunes_.play();
    screen_.clear();
    for (int index = TextLines::TitleFirst; index <= TextLines::TitleLast; ++index) {
        screen_.print(texts_.line(index), true);
    }
    // An empty text with a line end leaves a blank row between the title lines and the prompt.
    screen_.print({}, true);
    const std::string_view prompt = texts_.line(TextLines::TitlePrompt);
    screen_.tab(centredColumn(prompt.size()));
    screen_.print(prompt, false);
    // Keys typed before the screen stood are dropped; only a space typed afterwards counts.
    while (!keyboard_.poll().empty()) {
    }
    // Another key, or an empty poll, just leads to the next poll.
    while (keyboard_.poll() != StartKey) {
    }
}

void Screens::showResult() {
    const std::string_view message = texts_.line(TextLines::ResultMessage);
    screen_.locate(ResultRow, centredColumn(message.size()), CursorHidden);
    screen_.print(message, true);
}
