#include <gtest/gtest.h>
#include <termios.h>

#include <string>

#include "tests/e2e/GameSession.h"

namespace {
constexpr int F10 = 10;

struct ModesCase {
    const char* name;
    tcflag_t output;  // c_oflag bits set before the start
    tcflag_t input;   // c_iflag bits set before the start
    tcflag_t local;   // c_lflag bits set before the start
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const ModesCase& c, std::ostream* os) { *os << c.name; }

class OutputModesTest : public ::testing::TestWithParam<ModesCase> {};

// Output processing found on the terminal (upper-casing above all) alters none of the game's bytes
// while it runs: the title and the playfield read back exactly, an arrow (whose final
// letter an upper-case terminal would lower on input) steps the herder, and after F10 every mode
// is as it was found, the processing flags included.
TEST_P(OutputModesTest, ScreenReadsBackAndModesComeBack) {
    const ModesCase& c = GetParam();
    ScratchDir dir;
    const auto texts = TextLinesFixture::standard();
    dir.write("elephant.led", texts.fileBytes());
    PtyOptions options = gameOptions(dir);
    options.modes = [&c](termios& modes) {
        modes.c_oflag |= OPOST | c.output;
        modes.c_iflag |= c.input;
        modes.c_lflag |= c.local;
    };
    PtySession game(options);
    ASSERT_EQ(game.modesBefore().c_oflag & c.output, c.output);
    ASSERT_TRUE(startRound(game, texts));

    HerdModel model(texts.statusLines());
    for (const Step step : stepsOf("LLU")) {
        model.press(step);
        game.write(arrowFor(step));
        ASSERT_TRUE(showsPlayfield(game, model));
    }
    game.write(PtySession::functionKey(F10));
    ASSERT_TRUE(endsWithStatusZero(game));
    EXPECT_EQ(PtySession::modeDifference(game.modesBefore(), game.modes()), "");
    EXPECT_TRUE(game.audit().faults().empty()) << game.audit().faults().front();
}

INSTANTIATE_TEST_SUITE_P(Modes, OutputModesTest,
                         ::testing::Values(ModesCase{"UpperCase", OLCUC, 0, 0},
                                           // What stty lcase sets: upper case out, lower case in.
                                           ModesCase{"LowerCaseTerminal", OLCUC, IUCLC, XCASE}),
                         [](const ::testing::TestParamInfo<ModesCase>& info) {
                             return std::string(info.param.name);
                         });
}  // namespace
