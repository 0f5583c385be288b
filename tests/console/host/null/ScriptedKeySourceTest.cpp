#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "console/host/null/ScriptedKeySource.h"

namespace {
constexpr KeyPair A{'a', 0x1E};
constexpr KeyPair Up{0, 0x48};

// Each poll takes one step of the script in order: a key, or a poll that finds none and whose wait
// takes the step; only that wait runs the idle action, and only one past the script's end the
// used-up action.
TEST(ScriptedKeySourceTest, PollsTakeTheScriptInOrder) {
    ScriptedKeySource keys;
    int idles = 0;
    int usedUp = 0;
    keys.onIdle([&] { ++idles; });
    keys.onUsedUp([&] { ++usedUp; });
    keys.type(A);
    keys.idle(2);
    keys.queue({Up, std::nullopt, A});
    const std::vector<std::optional<KeyPair>> expected = {
        A, std::nullopt, std::nullopt, Up, std::nullopt, A, std::nullopt, std::nullopt};
    std::vector<int> idlesSeen;
    std::vector<int> usedUpSeen;
    for (const std::optional<KeyPair>& want : expected) {
        const std::optional<KeyPair> pair = keys.takePair();
        EXPECT_EQ(pair, want);
        if (!pair) keys.waitUntil(Never);
        idlesSeen.push_back(idles);
        usedUpSeen.push_back(usedUp);
    }
    EXPECT_EQ(idlesSeen, (std::vector<int>{0, 1, 2, 2, 3, 3, 4, 5}));
    EXPECT_EQ(usedUpSeen, (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 2}));
    EXPECT_EQ(keys.polls(), 8);
    EXPECT_EQ(keys.pending(), 0u);
}
}  // namespace
