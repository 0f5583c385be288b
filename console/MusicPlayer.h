#pragma once
// The music-string player: reads the note notation, keeps its settings from call to call, and puts
// each tone or silence as an entry into the note queue that the fast tick plays off. The player's
// whole state lives in one atomic word, so the program's thread and the tick's thread (the
// output's) share it without locks; the host sound and the tick's timing are the ToneOutput's.
#include <atomic>
#include <cstdint>
#include <string_view>

#include "console/MusicString.h"
#include "console/NoteQueue.h"
#include "console/Termination.h"
#include "console/ToneOutput.h"

class BreakMark;
class Presentation;
class TextScreen;

class MusicPlayer final : public ToneSource, public ToneSink {
  public:
    // Idle, with the settings of start-up; connects itself to the output. The screen is presented
    // before every wait, and the waits look for a termination request through the termination
    // handed in.
    MusicPlayer(ToneOutput& output, BreakMark& breakMark, Presentation& presentation,
                const TextScreen& screen, Termination termination);
    ~MusicPlayer() override;
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // Carries out the commands in order; returns once the notes are queued (background) or the last
    // entry has begun to sound (foreground). Every error is "Illegal function call", the commands
    // before it keeping their effect; a pending break ends in the break report.
    void play(std::string_view musicString);
    // Queues one entry (frequency 0 is a silence, else 19 Hz or more; duration 1..65,535 fast
    // ticks, else "Illegal function call") under the current mode, waiting for its turn
    // (foreground) or for room (background); a break pending when it is queued ends in the break
    // report. A termination request that comes during a wait ends the program there.
    void queueTone(std::uint16_t frequency, std::uint16_t duration) override;
    // Silences at once: the sounding entry cut off, the queue emptied and the background queue
    // given back, the tick stopped. Async-signal-safe when the output's toneChanged is.
    void stop() noexcept;
    // The fast tick: one step down of the sounding entry, at most one entry taken, the stop at the
    // end of the queue. Called by the output's tick thread only; never waits.
    void onTick() noexcept override;
    ToneState toneState() const noexcept override;

    // What the player is doing, for tests and measurements.
    struct Status {
        bool sounding = false;
        std::uint16_t remaining = 0;  // fast ticks left of the sounding entry
        std::uint16_t divisor = 0;    // of the sounding entry
        unsigned waiting = 0;         // entries queued behind it
        bool backgroundQueue = false;
        bool keepSounding = false;
    };
    Status status() const noexcept;
    const MusicSettings& settings() const { return settings_; }

    // The tone generator's divisor for a frequency (0 a silence).
    static std::uint16_t divisorFor(std::uint16_t frequency);

  private:
    template <typename Done>
    void waitUntil(Done done, bool testBreak);
    void waitForTurn();
    void append(NoteEntry entry);

    ToneOutput& output_;
    BreakMark& breakMark_;
    Presentation& presentation_;
    const TextScreen& screen_;
    Termination termination_;
    MusicSettings settings_;
    NoteQueue queue_;
    std::atomic<std::uint64_t> state_{0};
    static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
};
