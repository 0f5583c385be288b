#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/GameSession.h"

namespace {
constexpr std::string_view CtrlZ = "\x1A";
constexpr int F10 = 10;

// What leads the terminal's session: the game itself, or a shell without job control that runs
// the game as its child, in the shell's own process group, which is then orphaned.
struct Launch {
    const char* name;
    bool throughShell;
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const Launch& launch, std::ostream* out) { *out << launch.name; }

class SuspendTest : public ::testing::TestWithParam<Launch> {
  protected:
    SuspendTest() { dir.write("elephant.led", texts.fileBytes()); }

    PtyOptions options() const {
        PtyOptions options = gameOptions(dir);
        options.leadsSession = true;
        if (GetParam().throughShell) {
            options.arguments = {"-c", "\"$0\"; status=$?; exit $status", options.program};
            options.program = "/bin/sh";
        }
        return options;
    }

    ScratchDir dir;
    TextLinesFixture texts = TextLinesFixture::standard();
};

// Where nobody could resume a stopped game (it leads its own session, or its process group is
// orphaned), Ctrl-Z is ignored: the terminal stays in program mode with nothing sent to it, the
// keys still steer the herder without echo, and the game ends as usual.
TEST_P(SuspendTest, CtrlZIsIgnoredWhereNobodyCanResume) {
    PtySession game(options());
    ASSERT_TRUE(startRound(game, texts));
    const termios programModes = game.modes();
    const std::size_t before = game.bytesOut();

    game.write(CtrlZ);
    HerdModel model(texts.statusLines());
    model.press(Step::Left);
    game.write(PtySession::Left);
    ASSERT_TRUE(showsPlayfield(game, model));
    model.press(Step::Up);
    game.write(PtySession::Up);
    ASSERT_TRUE(showsPlayfield(game, model));

    EXPECT_EQ(PtySession::modeDifference(programModes, game.modes()), "");
    EXPECT_FALSE(game.cursor().visible);
    const std::string after = game.output().substr(before);
    EXPECT_EQ(after.find("\x1b[?25h"), std::string::npos);
    EXPECT_EQ(after.find("\x1b[?7h"), std::string::npos);
    EXPECT_TRUE(game.running());

    game.write(PtySession::functionKey(F10));
    ASSERT_TRUE(endsWithStatusZero(game));
    EXPECT_EQ(PtySession::modeDifference(game.modesBefore(), game.modes()), "");
}

INSTANTIATE_TEST_SUITE_P(Launches, SuspendTest,
                         ::testing::Values(Launch{"GameLeadsItsSession", false},
                                           Launch{"GameInAnOrphanedGroup", true}),
                         [](const ::testing::TestParamInfo<Launch>& info) {
                             return std::string(info.param.name);
                         });
}  // namespace
