#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/GameSession.h"

namespace {
constexpr int F10 = 10;

// What a cell of the fixture's screens reads back as on a terminal without UTF-8: the box lines as
// the line-drawing set's single lines with the same arms, the herder as its letter, ASCII as it
// is. Empty when the test knows no stand-in for a code.
std::optional<char> asciiShown(char code) {
    switch (static_cast<unsigned char>(code)) {
        case 0xC9:  // ╔
            return '\xDA';
        case 0xBB:  // ╗
            return '\xBF';
        case 0xCD:  // ═
            return '\xC4';
        case 0xBA:  // ║
            return '\xB3';
        case 0xCB:  // ╦
            return '\xC2';
        case 0xCC:  // ╠
            return '\xC3';
        case 0xB9:  // ╣
            return '\xB4';
        case 0xEB:  // δ
            return 'd';
        default:
            if (static_cast<unsigned char>(code) >= 0x20 && static_cast<unsigned char>(code) < 0x7F)
                return code;
            return std::nullopt;
    }
}

std::vector<std::string> asAscii(std::vector<std::string> screen) {
    for (auto& row : screen) {
        for (char& code : row) {
            const auto shown = asciiShown(code);
            if (!shown) ADD_FAILURE() << "no stand-in known for code " << int(code & 0xFF);
            code = shown.value_or('?');
        }
    }
    return screen;
}

bool onlyAscii(const std::string& bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

// Under a C locale the game sends no byte outside ASCII, and the title and the playfield keep
// their layout, one column a cell: the box lines through the line-drawing set, the herder as its
// letter; a step of the herder reads back in its place; at the end the terminal is back on ASCII.
TEST(CharsetTest, CLocaleShowsTheLayoutInAsciiAndLineDrawing) {
    ScratchDir dir;
    const auto texts = TextLinesFixture::standard();
    dir.write("elephant.led", texts.fileBytes());
    PtySession game(gameOptions(dir, {}, cLocale()));
    ASSERT_TRUE(showsScreen(game, asAscii(titleScreen(texts))));
    game.write(" ");
    HerdModel model(texts.statusLines());
    ASSERT_TRUE(showsScreen(game, asAscii(model.screen().shown()), {HerdModel::Timer}));
    for (const Step step : stepsOf("LU")) {
        model.press(step);
        game.write(arrowFor(step));
        ASSERT_TRUE(showsScreen(game, asAscii(model.screen().shown()), {HerdModel::Timer}));
    }
    game.write(PtySession::functionKey(F10));
    ASSERT_TRUE(endsWithStatusZero(game));
    EXPECT_TRUE(onlyAscii(game.output()));
    EXPECT_TRUE(game.output().rfind("\x1b(B") > game.output().rfind("\x1b(0"));
    EXPECT_TRUE(game.audit().faults().empty()) << game.audit().faults().front();
}

struct ForcedCase {
    const char* name;
    bool cLocale;
    const char* forced;  // ELEPHANT_UTF8
    bool utf8;
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const ForcedCase& c, std::ostream* os) { *os << c.name; }

class ForcedCharsetTest : public ::testing::TestWithParam<ForcedCase> {};

// ELEPHANT_UTF8=1 gives UTF-8 under a C locale (a UTF-8 terminal reached without LANG), and
// ELEPHANT_UTF8=0 the ASCII screen under a UTF-8 locale.
TEST_P(ForcedCharsetTest, VariableOverridesTheLocale) {
    const ForcedCase& c = GetParam();
    ScratchDir dir;
    const auto texts = TextLinesFixture::standard();
    dir.write("elephant.led", texts.fileBytes());
    auto environment =
        c.cLocale ? cLocale()
                  : std::vector<std::pair<std::string, std::string>>{{"LC_ALL", "C.UTF-8"}};
    std::erase_if(environment, [](const auto& entry) { return entry.first == "ELEPHANT_UTF8"; });
    environment.emplace_back("ELEPHANT_UTF8", c.forced);
    PtySession game(gameOptions(dir, {}, environment));
    const auto title = titleScreen(texts);
    ASSERT_TRUE(showsScreen(game, c.utf8 ? title : asAscii(title)));
    EXPECT_EQ(onlyAscii(game.output()), !c.utf8);
}

INSTANTIATE_TEST_SUITE_P(Cases, ForcedCharsetTest,
                         ::testing::Values(ForcedCase{"Utf8UnderCLocale", true, "1", true},
                                           ForcedCase{"AsciiUnderUtf8Locale", false, "0", false}),
                         [](const ::testing::TestParamInfo<ForcedCase>& info) {
                             return std::string(info.param.name);
                         });
}  // namespace
