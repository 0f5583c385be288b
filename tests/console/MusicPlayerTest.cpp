#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "console/BreakMark.h"
#include "console/MusicPlayer.h"
#include "console/Presentation.h"
#include "console/TextScreen.h"
#include "console/host/null/SilentToneOutput.h"
#include "tests/support/CountingPresentation.h"
#include "tests/support/FatalCatcher.h"
#include "tests/support/NoPresentation.h"
#include "tests/support/SoundedEntries.h"

namespace {
using Change = SilentToneOutput::Change;

ToneState tone(std::uint16_t divisor, std::uint8_t serial) {
    return ToneState{true, divisor, serial};
}
ToneState silent(std::uint16_t divisor, std::uint8_t serial) {
    return ToneState{false, divisor, serial};
}

// Divisors of the frequencies used below.
constexpr std::uint16_t A440 = 2711;
constexpr std::uint16_t A880 = 1355;
constexpr std::uint16_t Bell = 1491;

class MusicPlayerTest : public ::testing::Test {
  protected:
    // Fills the background queue: one entry sounding for `firstTicks`, 256 waiting behind it.
    void fillBackgroundQueue(std::uint16_t firstTicks) {
        player.play("MB");
        player.queueTone(440, firstTicks);
        for (unsigned i = 0; i < NoteQueue::BackgroundCapacity; ++i) player.queueTone(880, 1);
        ASSERT_EQ(player.status().waiting, NoteQueue::BackgroundCapacity);
        ASSERT_EQ(output.waits(), 0u);
    }

    SilentToneOutput output;
    BreakMark breakMark;
    CountingPresentation presentation;
    TextScreen screen;
    MusicPlayer player{output, breakMark, presentation, screen, Termination{}};
};

// Each entry lasts exactly its duration in fast ticks, the tone changing at the tick where the next
// begins; the background queue exists from the first background entry until the queue runs dry.
TEST_F(MusicPlayerTest, EntriesLastTheirDurationToTheTick) {
    EXPECT_FALSE(player.status().backgroundQueue);
    player.play("MB");
    player.queueTone(440, 5);
    player.queueTone(0, 3);
    player.queueTone(880, 2);
    EXPECT_TRUE(player.status().backgroundQueue);
    EXPECT_EQ(player.status().waiting, 2u);
    output.tick(20);
    EXPECT_EQ(output.changes(), (std::vector<Change>{{0, tone(A440, 1)},
                                                     {5, tone(SilenceDivisor, 1)},
                                                     {8, tone(A880, 1)},
                                                     {10, silent(A880, 1)}}));
    EXPECT_FALSE(player.status().backgroundQueue);
    // The bell's entry, as the text screen queues it.
    player.queueTone(800, 128);
    EXPECT_EQ(soundUntilIdle(player, output), (std::vector<Sounded>{{Bell, 128}}));
}

// A second background string queued while the first still sounds joins it with no gap and without
// the tone being switched off.
TEST_F(MusicPlayerTest, BackgroundStringsJoinWithoutGap) {
    player.play("MBMLT255L64O2AO3A");
    output.tick(3);
    player.play("O2A");
    EXPECT_EQ(soundUntilIdle(player, output),
              (std::vector<Sounded>{{A440, 8 - 3}, {A880, 8}, {A440, 8}}));
    const std::vector<Change> changes = output.changes();
    ASSERT_FALSE(changes.empty());
    for (std::size_t i = 0; i + 1 < changes.size(); ++i) EXPECT_TRUE(changes[i].state.sounding);
    EXPECT_EQ(changes.back(), (Change{24, silent(A440, 1)}));
}

// With 256 entries waiting, the next one waits, presenting the grid first, until the tick has
// taken one off the queue: here when the sounding entry's ten ticks have run out.
TEST_F(MusicPlayerTest, FullBackgroundQueueWaitsForRoom) {
    fillBackgroundQueue(10);
    int passes = 0;
    output.setWaitHook([&] {
        ++passes;
        EXPECT_EQ(player.status().waiting, NoteQueue::BackgroundCapacity);
        output.tick();
    });
    player.queueTone(440, 1);
    EXPECT_EQ(passes, 10);
    EXPECT_EQ(presentation.count, 1);
    EXPECT_EQ(player.status().waiting, NoteQueue::BackgroundCapacity);
    EXPECT_EQ(player.status().divisor, A880);
}

// A break during the wait for room is found on the pass after it and ends in the break report;
// one pending when an entry is queued ends there before anything is queued, and is cleared.
TEST_F(MusicPlayerTest, BreakWhileQueueingEndsInBreakReport) {
    fillBackgroundQueue(100);
    int passes = 0;
    output.setWaitHook([&] {
        if (++passes == 3) breakMark.set();
        output.tick();
    });
    EXPECT_BREAK_REPORT(player.queueTone(440, 1));
    EXPECT_EQ(passes, 3);
    EXPECT_FALSE(breakMark.pending());

    player.stop();
    breakMark.set();
    EXPECT_BREAK_REPORT(player.play("MBCDE"));
    EXPECT_FALSE(player.status().sounding);
    EXPECT_FALSE(breakMark.pending());
}

// In foreground each entry waits for the one before to run out, keeping the tone on meanwhile, so
// the two join without a switch-off; play returns while its last entry still sounds.
TEST_F(MusicPlayerTest, ForegroundEntriesJoinWithoutSwitchOff) {
    std::vector<bool> keptSounding;
    output.setWaitHook([&] {
        keptSounding.push_back(player.status().keepSounding);
        output.tick();
    });
    player.play("MLT255L64O2AO3A");
    EXPECT_EQ(player.status().remaining, 8);
    EXPECT_EQ(player.status().divisor, A880);
    EXPECT_EQ(keptSounding, std::vector<bool>(8, true));
    EXPECT_EQ(output.changes(), (std::vector<Change>{{0, tone(A440, 1)}, {8, tone(A880, 2)}}));
    EXPECT_FALSE(player.status().backgroundQueue);
    EXPECT_EQ(presentation.count, 1);
}

// MB switches every later entry to background queueing until MF: the background entries never
// wait, the foreground one waits until the queue and the sounding entry have run out.
TEST_F(MusicPlayerTest, ModeIsASettingOfLaterEntries) {
    player.play("MB");
    EXPECT_FALSE(player.status().sounding);
    player.play("MLT255L64ABC");
    EXPECT_EQ(output.waits(), 0u);
    EXPECT_EQ(player.status().waiting, 2u);
    player.play("MFD");
    EXPECT_EQ(output.waits(), 3u * 8u);
    EXPECT_EQ(player.status().remaining, 8);
    EXPECT_EQ(player.status().waiting, 0u);
}

// stop cuts the sounding entry off, empties the queue, gives the background queue back and stops
// the tick; the next entry starts afresh.
TEST_F(MusicPlayerTest, StopEmptiesEverything) {
    player.play("MBMLT255L64ABCDEFG");
    output.tick(3);
    player.stop();
    const MusicPlayer::Status status = player.status();
    EXPECT_FALSE(status.sounding);
    EXPECT_EQ(status.remaining, 0);
    EXPECT_EQ(status.waiting, 0u);
    EXPECT_FALSE(status.backgroundQueue);
    EXPECT_FALSE(output.changes().back().state.sounding);
    const std::size_t changesAfterStop = output.changes().size();
    output.tick(100);
    EXPECT_EQ(output.changes().size(), changesAfterStop);
    player.play("O2A");
    EXPECT_EQ(soundUntilIdle(player, output), (std::vector<Sounded>{{A440, 8}}));
}

// queueTone refuses what no notation gives and the generator cannot make: a zero duration and a
// frequency whose divisor does not fit 16 bits; 19 Hz is the lowest that fits.
TEST_F(MusicPlayerTest, QueueToneRefusesImpossibleEntries) {
    EXPECT_FATAL(player.queueTone(440, 0), ErrorCode::IllegalFunctionCall);
    EXPECT_FATAL(player.queueTone(18, 10), ErrorCode::IllegalFunctionCall);
    EXPECT_FATAL(player.queueTone(1, 10), ErrorCode::IllegalFunctionCall);
    EXPECT_FALSE(player.status().sounding);
    player.queueTone(19, 10);
    EXPECT_EQ(player.status().divisor, 62798);
}

// The program's thread and the tick's thread share the queue: every entry of many background
// strings, some of them waiting for room, sounds for exactly its duration.
TEST(MusicPlayerThreads, QueueingAndTickingConcurrently) {
    SilentToneOutput output(SilentToneOutput::Waits::Block);
    BreakMark breakMark;
    NoPresentation presentation;
    TextScreen screen;
    MusicPlayer player(output, breakMark, presentation, screen, Termination{});
    constexpr int Plays = 60;
    constexpr std::uint64_t TicksPerPlay = std::uint64_t{7} * 8;
    std::atomic<bool> done{false};
    std::thread program([&] {
        for (int i = 0; i < Plays; ++i) player.play("MBMLT255L64CDEFGAB");
        done = true;
    });
    std::uint64_t soundingTicks = 0;
    while (!done.load() || player.status().sounding) {
        if (player.status().sounding) {
            output.tick();
            ++soundingTicks;
        } else {
            std::this_thread::yield();
        }
    }
    program.join();
    EXPECT_EQ(soundingTicks, Plays * TicksPerPlay);
}
}  // namespace
