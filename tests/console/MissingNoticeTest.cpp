#include <gtest/gtest.h>

#include <string>

#include "console/MissingNotice.h"

namespace {
struct PrintableCase {
    const char* property;
    std::string bytes;
    std::string shown;
};

// Printable ASCII stands as it is; a backslash is doubled so that an escape cannot be faked, and
// every other byte (controls, an escape sequence's introducer, DEL, C1 and any byte above ASCII,
// whether or not it belongs to UTF-8) is written out as \xHH: nothing can drive a terminal.
TEST(MissingNoticeTest, PrintableTakesEveryByteOutOfTheTerminalsReach) {
    const PrintableCase cases[] = {
        {"plain path", "/home/player/games", "/home/player/games"},
        {"spaces and punctuation", "a b~c!{d}", "a b~c!{d}"},
        {"a sequence that clears the screen", "x\x1b[2Jy", "x\\x1B[2Jy"},
        {"bell, line end, carriage return, tab", "\a\n\r\t", "\\x07\\x0A\\x0D\\x09"},
        {"DEL", "\x7f", "\\x7F"},
        {"a C1 control as one byte",
         "\x9b"
         "31m",
         "\\x9B31m"},
        {"a C1 control in UTF-8", "\xc2\x9b", "\\xC2\\x9B"},
        {"a letter in UTF-8", "caf\xc3\xa9", "caf\\xC3\\xA9"},
        {"backslash", "a\\x1B", "a\\\\x1B"},
        {"NUL", std::string("a\0b", 3), "a\\x00b"},
        {"empty", "", ""},
    };
    for (const PrintableCase& c : cases) {
        EXPECT_EQ(MissingNotice::printable(c.bytes), c.shown) << c.property;
    }
}

struct FileCase {
    const char* property;
    MissingFile file;
    std::string folder;
    std::string line;
};

// One line a file: its name, the folder it was looked for in and what it was wanted for, and the
// manual page to read; a folder the host cannot name is left out, a hostile one is made printable.
TEST(MissingNoticeTest, FileLineNamesTheFileTheFolderAndTheUse) {
    const FileCase cases[] = {
        {"a text to read",
         {"elephant.led", MissingFile::Use::Read},
         "/home/p",
         "elephant: no elephant.led in this folder (/home/p) to read, see elephant(6)\n"},
        {"a file to delete",
         {"Kuvon.log", MissingFile::Use::Delete},
         "/home/p",
         "elephant: no Kuvon.log in this folder (/home/p) to delete, see elephant(6)\n"},
        {"a program to start",
         {"kuvon.exe", MissingFile::Use::Start},
         "/home/p",
         "elephant: no kuvon.exe in this folder (/home/p) to hand over to, see elephant(6)\n"},
        {"no folder's name",
         {"kuvon.exe", MissingFile::Use::Start},
         "",
         "elephant: no kuvon.exe in this folder to hand over to, see elephant(6)\n"},
        {"a folder with a sequence in its name",
         {"elephant.led", MissingFile::Use::Read},
         "/tmp/\x1b]0;owned\a",
         "elephant: no elephant.led in this folder (/tmp/\\x1B]0;owned\\x07) to read, see "
         "elephant(6)\n"},
    };
    for (const FileCase& c : cases) {
        EXPECT_EQ(MissingNotice::forFile(c.file, c.folder), c.line) << c.property;
    }
}

// The sound's line carries the host's reason, made printable.
TEST(MissingNoticeTest, SoundLineCarriesTheReason) {
    EXPECT_EQ(MissingNotice::forSound("no audio device"), "elephant: no sound: no audio device\n");
    EXPECT_EQ(MissingNotice::forSound("lost\r\x1b[H"), "elephant: no sound: lost\\x0D\\x1B[H\n");
}
}  // namespace
