#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/BusyGame.h"
#include "tests/e2e/GameSession.h"

namespace {
struct EndCase {
    Work work;
    int signal;
    const char* signalName;
};

std::vector<EndCase> endCases() {
    std::vector<EndCase> cases;
    for (Work work : {Work::HugeRead, Work::NoteQueue, Work::BlockedWrite, Work::StoppedOutput}) {
        cases.push_back({work, SIGTERM, "SIGTERM"});
        cases.push_back({work, SIGHUP, "SIGHUP"});
        cases.push_back({work, SIGQUIT, "SIGQUIT"});
    }
    return cases;
}

std::string caseName(const EndCase& c) {
    return std::string(workName(c.work)) + "_" + c.signalName;
}

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const EndCase& c, std::ostream* out) { *out << caseName(c); }

class TerminationTest : public ::testing::TestWithParam<EndCase> {};

// A request to end the program ends the game through the one end wherever it is, in a read of any
// length, in a wait for room in the note queue or in a write the terminal does not take: exit
// status 0, the terminal's modes given back exactly, the cursor shown and auto-wrap on.
TEST_P(TerminationTest, EndsTheGameWhereverItIs) {
    BusyGame busy(GetParam().work);
    ASSERT_EQ(busy.start(), "");
    PtySession& game = busy.session();
    game.signal(GetParam().signal);
    // Nothing is read until the end: a terminal that does not read must not hold the end up.
    const std::optional<int> status = game.waitExitUnread();
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    ASSERT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
    EXPECT_EQ(PtySession::modeDifference(game.modesBefore(), game.modes()), "");
    // Where the terminal's output is stopped the restoring bytes are dropped with the rest.
    if (GetParam().work == Work::StoppedOutput) return;
    EXPECT_TRUE(game.cursor().visible) << game.dump();
    EXPECT_TRUE(game.wrapsAtRightMargin());
}

INSTANTIATE_TEST_SUITE_P(Works, TerminationTest, ::testing::ValuesIn(endCases()),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                             return caseName(info.param);
                         });
}  // namespace
