#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/e2e/GameSession.h"

namespace {
constexpr int F1 = 1;
constexpr int F4 = 4;
constexpr int F10 = 10;

// The lines as the game reads them: a NUL byte is dropped from its line.
TextLinesFixture asRead(TextLinesFixture texts) {
    for (auto& line : texts.lines) std::erase(line, '\0');
    return texts;
}

// A text file holding every byte value: the codes shown as glyphs (the escape code among them) on
// title lines 0 to 4, the codes the character rule acts on between letters on line 5, with a NUL
// there that the reading drops, CR and LF as every line's end, and the end-of-file mark after the
// last line. Line 0 opens with a form feed, which clears the still blank screen.
TextLinesFixture everyByteFixture() {
    auto texts = TextLinesFixture::standard();
    const std::string actedOn = std::string("\x07\x08\x09\x0A\x0C\x0D\x1A\x1C\x1D\x00", 10);
    std::string glyphs = "\x0C";
    for (int code = 0x01; code < 0x20; ++code) {
        if (actedOn.find(static_cast<char>(code)) == std::string::npos)
            glyphs += static_cast<char>(code);
    }
    texts.lines[0] = glyphs;
    for (int line = 1; line <= 4; ++line) {
        texts.lines[line].clear();
        for (int code = line * 0x40 - 0x20; code < line * 0x40 + 0x20 && code < 0x100; ++code) {
            texts.lines[line] += static_cast<char>(code);
        }
    }
    // Bell, backspace, tab, cursor right, cursor left, each between letters, and a NUL.
    texts.lines[5] = std::string("bell\a") + "bs\b" + "tab\t" + "right\x1C" + "left\x1D" + "X nul" +
                     '\0' + "gone";
    return texts;
}

// Keys typed before the title screen is drawn are dropped, a space among them; keys other than
// the space are ignored there; a space then starts the round, with the status lines on rows 22 to
// 24 and the herder where it starts.
TEST(TextsTest, TitleScreenDropsEarlyKeysAndASpaceStartsTheRound) {
    ScratchDir dir;
    const auto texts = TextLinesFixture::standard();
    dir.write("elephant.led", texts.fileBytes());
    PtyOptions options = gameOptions(dir);
    options.typedAhead = std::string(" x ") + std::string(PtySession::Left) +
                         std::string(PtySession::functionKey(F4)) + " ";
    PtySession game(options);

    // A space kept from before would start the round before the title is ever shown.
    ASSERT_TRUE(showsScreen(game, titleScreen(texts)));
    EXPECT_FALSE(game.cursor().visible);
    game.write(std::string("a\r") + std::string(PtySession::functionKey(F1)) +
               std::string(PtySession::functionKey(F10)) + std::string(PtySession::Left));
    game.write(" ");
    ASSERT_TRUE(showsPlayfield(game, HerdModel(texts.statusLines())));
    for (int status = 0; status < 3; ++status) {
        const auto& line = texts.lines[TextLinesFixture::FirstStatus + status];
        EXPECT_EQ(game.rowCodes(22 + status).substr(0, line.size()), line);
    }
}

// Without the text file the start-up ends with the report "File not found at address" and a
// position on row 2, rows 1 and 3 empty, the cursor visible on row 4, and the exit status 0. (The
// standard error, which names the missing file after the end, goes elsewhere here.)
TEST(TextsTest, MissingTextFileIsReportedOnRowTwo) {
    ScratchDir dir;
    ScratchDir away;
    PtyOptions options = gameOptions(dir);
    options.standardError = away.path() / "stderr";
    PtySession game(options);
    ASSERT_TRUE(endsWithStatusZero(game));
    EXPECT_TRUE(isReport(game.rowCodes(2), "File not found")) << game.dump();
    EXPECT_EQ(game.rowCodes(2).find_first_not_of(' ', 35), std::string::npos) << game.dump();
    EXPECT_EQ(game.rowCodes(1), std::string(80, ' '));
    EXPECT_EQ(game.rowCodes(3), std::string(80, ' '));
    EXPECT_EQ(game.cursor().row, 4);
    EXPECT_EQ(game.cursor().column, 1);
    EXPECT_TRUE(game.cursor().visible);
    EXPECT_EQ(PtySession::modeDifference(game.modesBefore(), game.modes()), "");
}

// A text file that is no regular file (a FIFO that nobody writes to, a folder) is not found: the
// report of a missing one, at once, never a wait in front of a blank screen.
TEST(TextsTest, TextFileOfAnotherKindIsNotFound) {
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a folder");
        ScratchDir dir;
        const std::string path = (dir.path() / "elephant.led").string();
        ASSERT_EQ(fifo ? ::mkfifo(path.c_str(), 0600) : ::mkdir(path.c_str(), 0700), 0);
        PtySession game(gameOptions(dir));
        ASSERT_TRUE(endsWithStatusZero(game));
        EXPECT_TRUE(isReport(game.rowCodes(2), "File not found")) << game.dump();
    }
}

// Every byte value of the text file reaches the screen as the character rule makes it, each code
// as its glyph, while no control code of the file reaches the terminal.
TEST(TextsTest, EveryByteOfTheFileShowsAsItsGlyph) {
    ScratchDir dir;
    const auto texts = everyByteFixture();
    dir.write("elephant.led", texts.fileBytes() +
                                  "\x1A"
                                  "after the end of the file");
    PtySession game(gameOptions(dir));

    const auto expected = titleScreen(asRead(texts));
    ASSERT_TRUE(showsScreen(game, expected));
    EXPECT_EQ(game.rowCodes(1).substr(0, texts.lines[0].size() - 1), texts.lines[0].substr(1));
    EXPECT_NE(game.rowCodes(1).find('\x1B'), std::string::npos);
    EXPECT_TRUE(game.audit().faults().empty()) << game.audit().faults().front();
    EXPECT_EQ(game.bells(), 0);
    EXPECT_FALSE(game.usedAlternateScreen());
}
}  // namespace
