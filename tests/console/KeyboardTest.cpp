#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "console/BreakMark.h"
#include "console/KeyCodes.h"
#include "console/Keyboard.h"
#include "console/TextScreen.h"
#include "console/host/null/ScriptedKeySource.h"
#include "tests/support/FatalCatcher.h"
#include "tests/support/ScriptedPacer.h"

namespace {
KeyPair functionKey(int n) { return extendedPair(ScanCode::functionKey(n)); }
KeyString extended(std::uint8_t scan) { return extendedKey(scan); }
KeyString one(char c) { return KeyString(1, c); }

class KeyboardTest : public ::testing::Test {
  protected:
    void press(KeyPair pair) { source.type(pair); }
    std::vector<KeyString> pollTimes(int n) {
        std::vector<KeyString> results;
        results.reserve(n);
        for (int i = 0; i < n; ++i) results.push_back(keyboard.poll());
        return results;
    }
    std::string legendRow() const {
        std::string codes;
        for (int column = 1; column <= ScreenGrid::Columns; ++column) {
            codes += static_cast<char>(screen.grid().at(ScreenGrid::Rows, column).code);
        }
        return codes;
    }
    // Puts a mark on the legend row through the screen's own writes, the cursor put back.
    void markLegendRow() {
        const Cursor cursor = screen.cursor();
        screen.locate(ScreenGrid::Rows, 1);
        screen.writeByte('x');
        screen.locate(static_cast<std::int16_t>(cursor.row),
                      static_cast<std::int16_t>(cursor.column));
    }

    BreakMark breakMark;
    TextScreen screen;
    ScriptedPacer paced{screen};
    ScriptedKeySource& source = paced.keys;
    Keyboard keyboard{paced.pacer, breakMark, screen, Termination{}};
};

// With no key waiting the poll gives the empty string after asking the source once.
TEST_F(KeyboardTest, NoKeyGivesTheEmptyString) {
    EXPECT_EQ(keyboard.poll(), "");
    EXPECT_EQ(source.polls(), 1);
}

// A pair with a character gives that character; a pair without one gives code 0 and the scan.
TEST_F(KeyboardTest, PairsBecomeKeyStrings) {
    struct Row {
        KeyPair pair;
        KeyString expected;
    };
    const std::vector<Row> rows = {
        {{'a', 0x1E}, "a"},          {{13, 0x1C}, one(13)},      {{27, 0x01}, one(27)},
        {{' ', 0x39}, " "},          {{0xE9, 0}, one('\xE9')},   {{0, 0x48}, extended('H')},
        {{0, 0x50}, extended('P')},  {{0, 0x4D}, extended('M')}, {{0, 0x4B}, extended('K')},
        {{0, 0x85}, extended(0x85)},
    };
    for (const Row& row : rows) {
        press(row.pair);
        EXPECT_EQ(keyboard.poll(), row.expected)
            << int(row.pair.character) << "/" << int(row.pair.scan);
    }
}

// A poll takes at most one pair; the others wait for the following polls.
TEST_F(KeyboardTest, OnePairPerPoll) {
    press({'a', 0x1E});
    press({'b', 0x30});
    EXPECT_EQ(keyboard.poll(), "a");
    EXPECT_EQ(source.pending(), 1u);
    EXPECT_EQ(pollTimes(2), (std::vector<KeyString>{"b", ""}));
}

// The break mark comes first, with a key waiting too; it is taken, and the key comes next.
TEST_F(KeyboardTest, BreakMarkBeforeAWaitingKey) {
    press({'a', 0x1E});
    breakMark.set();
    breakMark.set();
    EXPECT_EQ(keyboard.poll(), one(3));
    EXPECT_EQ(source.polls(), 0);
    EXPECT_FALSE(breakMark.pending());
    EXPECT_EQ(pollTimes(2), (std::vector<KeyString>{"a", ""}));
}

// A break while a text is being handed out drops the rest of it.
TEST_F(KeyboardTest, BreakDropsThePendingText) {
    keyboard.setFunctionKey(2, "xyz");
    press(functionKey(2));
    EXPECT_EQ(keyboard.poll(), "x");
    breakMark.set();
    EXPECT_EQ(pollTimes(3), (std::vector<KeyString>{one(3), "", ""}));
}

// A one-character text comes whole in the poll that reads its key; nothing is pending after it.
TEST_F(KeyboardTest, OneCharacterTextInOnePoll) {
    keyboard.setFunctionKey(1, "\xC8");
    press(functionKey(1));
    EXPECT_EQ(pollTimes(2), (std::vector<KeyString>{one('\xC8'), ""}));
}

// A longer text gives one character per poll, ahead of keys pressed meanwhile and without
// asking the source.
TEST_F(KeyboardTest, TextCharactersInConsecutivePolls) {
    keyboard.setFunctionKey(10, "abc");
    press(functionKey(10));
    press({'q', 0x10});
    EXPECT_EQ(keyboard.poll(), "a");
    const int callsAfterKey = source.polls();
    EXPECT_EQ(pollTimes(2), (std::vector<KeyString>{"b", "c"}));
    EXPECT_EQ(source.polls(), callsAfterKey);
    EXPECT_EQ(pollTimes(2), (std::vector<KeyString>{"q", ""}));
}

// Only the first 15 characters of a text are kept and delivered.
TEST_F(KeyboardTest, LongTextIsCutToFifteen) {
    keyboard.setFunctionKey(3, "ABCDEFGHIJKLMNOPQRST");
    press(functionKey(3));
    std::string delivered;
    for (KeyString s = keyboard.poll(); !s.empty(); s = keyboard.poll()) delivered += s;
    EXPECT_EQ(delivered, "ABCDEFGHIJKLMNO");
}

// The empty text removes a key's text: the key gives code 0 and its scan code again.
TEST_F(KeyboardTest, EmptyTextRestoresTheKeyCode) {
    keyboard.setFunctionKey(4, "z");
    keyboard.setFunctionKey(4, "");
    press(functionKey(4));
    EXPECT_EQ(keyboard.poll(), extended(0x3E));
}

// Keys without a text (F5 to F9 here) and modified function keys are never expanded, even when
// every one of F1 to F10 has a text.
TEST_F(KeyboardTest, OnlyUnmodifiedKeysWithATextExpand) {
    keyboard.setFunctionKey(1, "1");
    keyboard.setFunctionKey(4, "4");
    for (std::uint8_t scan = 0x3F; scan <= 0x43; ++scan) {
        press({0, scan});
        EXPECT_EQ(keyboard.poll(), extended(scan));
    }
    for (std::int16_t n = 1; n <= 10; ++n) keyboard.setFunctionKey(n, "t");
    for (std::uint8_t scan : {0x54, 0x5D, 0x5E, 0x67, 0x68, 0x71, 0x85, 0x86, 0x3A, 0x45}) {
        press({0, scan});
        EXPECT_EQ(keyboard.poll(), extended(scan)) << int(scan);
    }
}

// A number outside 1 to 10 is "Illegal function call" and leaves the table as it was.
TEST_F(KeyboardTest, NumberOutsideOneToTenFails) {
    keyboard.setFunctionKey(1, "k");
    for (const std::int16_t n : std::initializer_list<std::int16_t>{0, 11, -1}) {
        EXPECT_FATAL(keyboard.setFunctionKey(n, "z"), ErrorCode::IllegalFunctionCall);
    }
    press(functionKey(1));
    press(functionKey(10));
    EXPECT_EQ(pollTimes(2), (std::vector<KeyString>{"k", extended(0x44)}));
}

// Setting a text blanks the legend row (code 0 everywhere) and leaves the cursor where it was.
TEST_F(KeyboardTest, SetFunctionKeyBlanksTheLegendRowAndKeepsTheCursor) {
    markLegendRow();
    screen.locate(5, 7, 1);
    keyboard.setFunctionKey(1, "\xC8");
    EXPECT_EQ(legendRow(), std::string(ScreenGrid::Columns, '\0'));
    EXPECT_EQ(screen.cursor(), (Cursor{5, 7, true}));
}

// Only a change of the legend flag redraws; the shown legend names the keys and their texts.
TEST_F(KeyboardTest, LegendRedrawsOnlyOnAChange) {
    markLegendRow();
    keyboard.showFunctionKeyLegend(false);
    EXPECT_EQ(legendRow()[0], 'x');

    keyboard.setFunctionKey(1, "\007abcdefgh");
    keyboard.setFunctionKey(10, "\xCC");
    screen.locate(3, 4);
    keyboard.showFunctionKeyLegend(true);
    const std::string shown = legendRow();
    EXPECT_EQ(shown.substr(0, 8), std::string("1 abcde\0", 8));
    EXPECT_EQ(shown.substr(8, 2), std::string("2") + '\0');
    EXPECT_EQ(shown.substr(72, 2), "0\xCC");
    EXPECT_EQ(shown.back(), '\0');
    EXPECT_EQ(screen.cursor(), (Cursor{3, 4, false}));

    keyboard.showFunctionKeyLegend(false);
    EXPECT_EQ(legendRow(), std::string(ScreenGrid::Columns, '\0'));
}
}  // namespace
