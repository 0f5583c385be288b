#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "console/BreakMark.h"
#include "console/MusicPlayer.h"
#include "console/Presentation.h"
#include "console/TextScreen.h"
#include "console/host/null/SilentToneOutput.h"
#include "game/Tunes.h"
#include "tests/support/NoPresentation.h"
#include "tests/support/SoundedEntries.h"

namespace {
// The nine notes of the first tune as divisors and fast ticks; the second differs in its first.
const std::vector<Sounded> FirstTuneNotes = {
    {12175, 436}, {18356, 436}, {9108, 218}, {9108, 218}, {9700, 218},
    {10847, 218}, {9700, 436},  {9108, 218}, {8116, 436},
};

std::vector<Sounded> bothTunes() {
    std::vector<Sounded> notes = FirstTuneNotes;
    notes.insert(notes.end(), FirstTuneNotes.begin(), FirstTuneNotes.end());
    notes[FirstTuneNotes.size()].ticks = 218;
    return notes;
}

std::uint64_t totalTicks(const std::vector<Sounded>& notes) {
    return std::accumulate(notes.begin(), notes.end(), std::uint64_t{0},
                           [](std::uint64_t sum, const Sounded& s) { return sum + s.ticks; });
}

class TunesTest : public ::testing::Test {
  protected:
    SilentToneOutput output;
    BreakMark breakMark;
    NoPresentation presentation;
    TextScreen screen;
    MusicPlayer player{output, breakMark, presentation, screen, Termination{}};
    Tunes tunes{player};
};

// One call queues the 18 notes at once and they sound as one run of 5,450 fast ticks.
TEST_F(TunesTest, PlayQueuesBothTunesAsOneRun) {
    tunes.play();
    EXPECT_EQ(output.waits(), 0u);
    EXPECT_EQ(player.status().waiting, 17u);
    const std::vector<Sounded> sounded = soundUntilIdle(player, output);
    EXPECT_EQ(sounded, bothTunes());
    EXPECT_EQ(totalTicks(std::vector<Sounded>(sounded.begin(), sounded.begin() + 9)), 2834u);
    EXPECT_EQ(totalTicks(sounded), 5450u);
    EXPECT_TRUE(player.settings().background);
    EXPECT_EQ(player.settings().articulation, Articulation::Legato);
    EXPECT_EQ(player.settings().tempo, 80);
    EXPECT_EQ(player.settings().octave, 1);
    EXPECT_EQ(player.settings().defaultLength, 4);
}

// A second call while notes still sound joins the queue behind them, cutting nothing off.
TEST_F(TunesTest, SecondCallJoinsBehindPendingNotes) {
    tunes.play();
    output.tick(100);
    tunes.play();
    std::vector<Sounded> expected = bothTunes();
    expected.insert(expected.end(), expected.begin(), expected.end());
    expected.front().ticks -= 100;
    EXPECT_EQ(soundUntilIdle(player, output), expected);
}

// Fourteen calls in a row fit the background queue; the fifteenth waits for room.
TEST_F(TunesTest, FifteenthCallWaitsForRoom) {
    for (int i = 0; i < 14; ++i) tunes.play();
    EXPECT_EQ(output.waits(), 0u);
    tunes.play();
    EXPECT_GT(output.waits(), 0u);
    EXPECT_EQ(player.status().waiting, NoteQueue::BackgroundCapacity);
}
}  // namespace
