#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/BreakMark.h"
#include "console/KeyCodes.h"
#include "console/Keyboard.h"
#include "console/MusicPlayer.h"
#include "console/Presentation.h"
#include "console/TextFile.h"
#include "console/TextScreen.h"
#include "console/host/null/ScriptedKeySource.h"
#include "console/host/null/SilentToneOutput.h"
#include "console/memory/MemoryFileSystem.h"
#include "game/Screens.h"
#include "game/TextLines.h"
#include "game/Tunes.h"
#include "tests/game/Playfield.h"
#include "tests/support/FatalCatcher.h"
#include "tests/support/NoPresentation.h"
#include "tests/support/ScriptedPacer.h"

namespace {
// Thrown when a poll asks for more than the script holds, so that a wait that
// never ends fails.
struct ScriptEnded {};

constexpr KeyPair Space{' ', 0x39};
constexpr KeyPair LetterX{'x', 0x2D};
constexpr KeyPair Up = extendedPair(Arrows.up);
constexpr KeyPair F1 = extendedPair(ScanCode::functionKey(1));
constexpr KeyPair F10 = extendedPair(ScanCode::functionKey(10));
constexpr std::nullopt_t NoKey = std::nullopt;

// Key pairs in the order a test scripts them; an empty entry is one poll that finds no key.
using Script = std::vector<std::optional<KeyPair>>;

class ScreensTest : public ::testing::Test {
  protected:
    ScreensTest() {
        for (int index = TextLines::TitleFirst; index <= TextLines::TitleLast; ++index) {
            texts.assign(index, "title " + std::to_string(index));
        }
        texts.assign(TextLines::TitlePrompt, "Press the space bar");
        texts.assign(TextLines::ResultMessage, "All penned!");
        keyboard.setFunctionKey(1, "\xC8");
        keyboard.setFunctionKey(10, "\xCC");
        // A poll past the script's end fails the test, so that a wait that never ends fails.
        keys.onUsedUp([] { throw ScriptEnded{}; });
    }

    void script(const Script& steps) { keys.queue(steps); }

    ScreenGrid blankGrid() const {
        ScreenGrid grid;
        for (int column = 1; column <= ScreenGrid::Columns; ++column) grid.at(25, column).code = 0;
        return grid;
    }

    FatalCatcher catcher;
    TextScreen screen;
    BreakMark breakMark;
    ScriptedPacer paced{screen};
    ScriptedKeySource& keys = paced.keys;
    Keyboard keyboard{paced.pacer, breakMark, screen, Termination{}};
    SilentToneOutput tone;
    NoPresentation presentation;
    MusicPlayer music{tone, breakMark, presentation, screen, Termination{}};
    Tunes tunes{music};
    MemoryFileSystem disk;
    TextFile files{disk, Termination{}};
    TextLines texts{files};
    Screens screens{screen, keyboard, tunes, texts};
};

// The column is 40 minus half the length rounded down, for every length a line
// can have.
TEST_F(ScreensTest, CentredColumnHalvesTheLength) {
    const std::vector<std::pair<std::size_t, int>> cases = {
        {0, 40}, {1, 40}, {2, 39},  {20, 30},   {21, 30},   {79, 1},
        {80, 0}, {81, 0}, {82, -1}, {254, -87}, {255, -87},
    };
    for (const auto& [length, column] : cases) {
        EXPECT_EQ(Screens::centredColumn(length), column) << "length " << length;
    }
}

// The title screen holds lines 0 to 21 on rows 1 to 22, a blank row 23 and the
// prompt centred on row 24, the print position left behind it.
TEST_F(ScreensTest, TitleLayout) {
    drawAt(screen, 5, 5, "left over from before");
    script({NoKey, Space});
    screens.showTitle();

    ScreenGrid expected = blankGrid();
    for (int index = 0; index <= 21; ++index)
        put(expected, index + 1, 1, "title " + std::to_string(index));
    put(expected, 24, 31, "Press the space bar");
    EXPECT_EQ(differences(expected, screen.grid()), "");
    EXPECT_EQ(screen.cursor().row, 24);
    EXPECT_EQ(screen.cursor().column, 50);
}

// An empty prompt leaves row 24 blank; one of 80 characters starts at column 1
// and, reaching column 80 of row 24, scrolls the screen up by one row.
TEST_F(ScreensTest, TitlePromptAtTheExtremes) {
    texts.assign(TextLines::TitlePrompt, "");
    script({NoKey, Space});
    screens.showTitle();
    ScreenGrid expected = blankGrid();
    for (int index = 0; index <= 21; ++index)
        put(expected, index + 1, 1, "title " + std::to_string(index));
    EXPECT_EQ(differences(expected, screen.grid()), "");
    EXPECT_EQ(screen.cursor().column, 40);

    const std::string wide(80, 'p');
    texts.assign(TextLines::TitlePrompt, wide);
    script({NoKey, Space});
    screens.showTitle();
    expected = blankGrid();
    for (int index = 1; index <= 21; ++index)
        put(expected, index, 1, "title " + std::to_string(index));
    put(expected, 23, 1, wide);
    EXPECT_EQ(differences(expected, screen.grid()), "");
}

// Keys typed before the title stood are dropped, a space among them; afterwards
// only a space ends the wait, and every other key, function keys and arrows
// included, is taken and ignored.
TEST_F(ScreensTest, TitleDrainsThenWaitsForASpace) {
    const std::vector<Script> scripts = {
        {NoKey, Space},
        {Space, LetterX, F1, NoKey, Space},
        {Space, NoKey, NoKey, LetterX, Up, F10, NoKey, F1, Space},
    };
    for (const Script& steps : scripts) {
        script(steps);
        screens.showTitle();
        EXPECT_EQ(keys.pending(), 0u) << "scripted polls left";
    }
    // A wait that a space does not end runs out of script.
    script({Space, LetterX, NoKey, LetterX, F1});
    EXPECT_THROW(screens.showTitle(), ScriptEnded);
}

// The result message stands centred on row 12 over the playfield, which
// otherwise stays as it was.
TEST_F(ScreensTest, ResultOverThePlayfield) {
    for (int row = 10; row <= 14; ++row) drawAt(screen, row, 30, std::string(17, '#'));
    drawAt(screen, 12, 1, "left");
    ScreenGrid expected = screen.grid();
    put(expected, 12, 35, "All penned!");

    screens.showResult();
    EXPECT_EQ(differences(expected, screen.grid()), "");
    EXPECT_FALSE(screen.cursor().visible);
}

// An empty message writes nothing; one of 79 characters starts at column 1; one
// of 80 gives column 0, which positioning refuses.
TEST_F(ScreensTest, ResultAtTheExtremes) {
    texts.assign(TextLines::ResultMessage, "");
    ScreenGrid expected = screen.grid();
    screens.showResult();
    EXPECT_EQ(differences(expected, screen.grid()), "");

    texts.assign(TextLines::ResultMessage, std::string(79, 'm'));
    screens.showResult();
    put(expected, 12, 1, std::string(79, 'm'));
    EXPECT_EQ(differences(expected, screen.grid()), "");

    texts.assign(TextLines::ResultMessage, std::string(80, 'm'));
    EXPECT_FATAL(screens.showResult(), ErrorCode::IllegalFunctionCall);
}
}  // namespace
