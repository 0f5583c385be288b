#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/DosName.h"
#include "tests/support/FatalCatcher.h"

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

// The spelling looked for first is the name and extension as written, joined by a dot when there
// is an extension; the drive is not part of it.
TEST(DosNameTest, SpellingIsNameDotExtension) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"elephant.led", "elephant.led"},
        {"Kuvon.Log", "Kuvon.Log"},
        {"noext", "noext"},
        {"dot.", "dot"},
        {"c:file.txt", "file.txt"},
    };
    for (const auto& [text, spelling] : cases) {
        EXPECT_EQ(DosName::parse(text).value().spelling(), spelling) << text;
    }
}

struct CaseCase {
    std::string a;
    std::string b;
    bool same;
};

// Names compare equal but for the case of ASCII letters; other bytes, and the length, must match.
TEST(DosNameTest, SameWithoutCaseFoldsOnlyAsciiLetters) {
    const std::vector<CaseCase> cases = {
        {"kuvon.log", "KUVON.LOG", true},
        {"Kuvon.log", "kUVON.LOG", true},
        {"a1_$.b", "A1_$.B", true},
        {"", "", true},
        {"kuvon.log", "kuvon.lo", false},
        {"kuvon.log", "kuvon.lgo", false},
        {"@", "`", false},        // the bytes just before 'A' and 'a'
        {"[", "{", false},        // and just after 'Z' and 'z'
        {"\x82", "\x90", false},  // code page letters are not folded
        {"\xE9", "\xC9", false},
        {std::string("a\0", 2), "a", false},
    };
    for (const CaseCase& c : cases) {
        EXPECT_EQ(DosName::sameWithoutCase(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(DosName::sameWithoutCase(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}
}  // namespace
