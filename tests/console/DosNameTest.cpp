#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "console/DosName.h"
#include "tests/support/FatalCatcher.h"
#include "tests/support/ScratchDirectory.h"

namespace {
struct ShortCase {
    const char* text;
    bool valid;
    char drive;
    const char* name;
    const char* extension;
};

// The short form keeps the letters as written and refuses whatever is no DOS short name.
TEST(DosNameTest, ShortFormAsWritten) {
    const std::vector<ShortCase> cases = {
        {"elephant.led", true, 0, "elephant", "led"},
        {"Kuvon.log", true, 0, "Kuvon", "log"},
        {"ABCDEFGH.IJK", true, 0, "ABCDEFGH", "IJK"},
        {"noext", true, 0, "noext", ""},
        {"dot.", true, 0, "dot", ""},
        {"c:file.txt", true, 'C', "file", "txt"},
        {"A:x", true, 'A', "x", ""},
        {"$~_-!#.{}", true, 0, "$~_-!#", "{}"},
        {"\x82t\xE9.\x80", true, 0, "\x82t\xE9", "\x80"},
        {"abcdefghi", false, 0, "", ""},
        {"a.bcde", false, 0, "", ""},
        {"", false, 0, "", ""},
        {".led", false, 0, "", ""},
        {"C:", false, 0, "", ""},
        {"C:.led", false, 0, "", ""},
        {"a.b.c", false, 0, "", ""},
        {"..", false, 0, "", ""},
        {"LPT1:", false, 0, "", ""},
        {"KYBD:x", false, 0, "", ""},
        {"1:x", false, 0, "", ""},
        {":x", false, 0, "", ""},
        {"a:b:c", false, 0, "", ""},
        {"a b", false, 0, "", ""},
        {"a*.txt", false, 0, "", ""},
        {"a?.txt", false, 0, "", ""},
        {"dir/a", false, 0, "", ""},
        {"dir\\a", false, 0, "", ""},
        {"a\tb", false, 0, "", ""},
        {"a,b", false, 0, "", ""},
        {"a|b", false, 0, "", ""},
    };
    for (const ShortCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<DosName> parsed = DosName::parse(c.text);
        ASSERT_EQ(parsed.has_value(), c.valid);
        if (!parsed) continue;
        EXPECT_EQ(parsed->drive(), c.drive);
        EXPECT_EQ(parsed->name(), c.name);
        EXPECT_EQ(parsed->extension(), c.extension);
    }
}

// A NUL byte inside the text is refused, not taken as its end.
TEST(DosNameTest, EmbeddedNulIsRefused) {
    EXPECT_FALSE(DosName::parse(std::string("ab\0.txt", 7)).has_value());
}

struct ProgramCase {
    const char* text;
    const char* name;  // nullptr: "Bad file number"
    const char* extension;
};

// The program name comes out in upper case with "EXE" for an empty extension, or fails with 52.
TEST(DosNameTest, ProgramNameAsTheParserGivesIt) {
    const std::vector<ProgramCase> cases = {
        {"kuvon.exe", "KUVON", "EXE"},
        {"kuvon", "KUVON", "EXE"},
        {"kuvon.", "KUVON", "EXE"},
        {"Kuvon.Com", "KUVON", "COM"},
        {"c:kuvon.exe", "KUVON", "EXE"},
        {"C:kuvon", "KUVON", "EXE"},
        {"kuv\x82n.exe", "KUV\x82N", "EXE"},
        {"*.exe", nullptr, nullptr},
        {"kuvon.*", nullptr, nullptr},
        {"kuv?n.exe", nullptr, nullptr},
        {"D:kuvon.exe", nullptr, nullptr},
        {"z:kuvon.exe", nullptr, nullptr},
        {"", nullptr, nullptr},
        {".exe", nullptr, nullptr},
        {"C:", nullptr, nullptr},
        {"kuvonkuvon.exe", nullptr, nullptr},
        {"../kuvon.exe", nullptr, nullptr},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.name == nullptr) {
            EXPECT_FATAL(DosName::parseProgram(c.text), ErrorCode::BadFileNumber);
            continue;
        }
        FatalCatcher catcher;
        const DosName parsed = DosName::parseProgram(c.text);
        EXPECT_EQ(parsed.name(), c.name);
        EXPECT_EQ(parsed.extension(), c.extension);
    }
}

class DosNameFindTest : public ::testing::Test {
  protected:
    static std::optional<std::string> find(const char* text) {
        return DosName::parse(text).value().find();
    }

    ScratchDirectory scratch;
};

// The exact spelling wins; otherwise the first case-insensitive match in byte order.
TEST_F(DosNameFindTest, ExactSpellingFirstThenWithoutCase) {
    scratch.write("texts.led", "");
    scratch.write("TEXTS.LED", "");
    scratch.write("Texts.Led", "");
    scratch.write("Kuvon.log", "");
    EXPECT_EQ(find("texts.led"), "texts.led");
    EXPECT_EQ(find("Texts.Led"), "Texts.Led");
    EXPECT_EQ(find("TeXtS.lEd"), "TEXTS.LED");
    EXPECT_EQ(find("kuvon.log"), "Kuvon.log");
    EXPECT_EQ(find("KUVON.LOG"), "Kuvon.log");
    EXPECT_EQ(find("C:KUVON.LOG"), "Kuvon.log");
    EXPECT_EQ(find("kuvon.lo"), std::nullopt);
    EXPECT_EQ(find("kuvon"), std::nullopt);
}

// Only regular files are found, and only on the current drive.
TEST_F(DosNameFindTest, OnlyRegularFilesOnTheCurrentDrive) {
    ASSERT_EQ(::mkdir("folder.led", 0700), 0);
    ASSERT_EQ(::mkdir("kuvon.exe", 0700), 0);
    scratch.write("KUVON.EXE", "");
    ASSERT_EQ(::symlink("KUVON.EXE", "link.exe"), 0);
    ASSERT_EQ(::symlink("nowhere", "dangling.exe"), 0);
    scratch.write("data.txt", "");
    EXPECT_EQ(find("folder.led"), std::nullopt);
    EXPECT_EQ(find("kuvon.exe"), "KUVON.EXE");
    EXPECT_EQ(find("LINK.EXE"), "link.exe");
    EXPECT_EQ(find("dangling.exe"), std::nullopt);
    EXPECT_EQ(find("D:data.txt"), std::nullopt);
}
}  // namespace
