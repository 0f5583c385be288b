/*
 * Plays notes through one atomic word shared by the program's thread, which adds entries, and the
 * tick, which counts them down. play has a string parsed into queueTone calls; queueTone waits as
 * the mode demands, then append either starts the entry or puts it in the ring. onTick moves from
 * entry to entry until the queue runs dry. Each change unpacks the word, edits the copy and swaps
 * it in, starting over from the fresh word if the other thread got there first.
 */
#include "console/MusicPlayer.h"

#include <utility>

#include "console/BreakMark.h"
#include "console/ErrorCode.h"
#include "console/FatalError.h"
#include "console/Presentation.h"
#include "console/ServiceCall.h"
#include "console/TextScreen.h"

namespace {
// Below this a tone's divisor no longer fits the generator's 16 bits.
constexpr std::uint16_t LowestFrequency = TimerClockHz / TimerDivisorRange + 1;

// The player's state, packed into one word so that every change is one compare-and-swap: the
// sounding entry, the queue's fill, and the tone generator as the output reads it.
struct State {
    std::uint16_t remaining = 0;
    std::uint16_t divisor = 0;
    NoteQueue::Fill fill;
    bool keepSounding = false;
    bool sounding = false;
    std::uint8_t startSerial = 0;

    static constexpr unsigned ReadShift = 32;
    static constexpr unsigned CountShift = 40;
    static constexpr unsigned BackgroundShift = 49;
    static constexpr unsigned KeepShift = 50;
    static constexpr unsigned SoundingShift = 51;
    static constexpr unsigned SerialShift = 52;
    // Nine bits, because a full queue counts 256 and eight bits end at 255.
    static constexpr std::uint64_t CountMask = 0x1FF;
    static constexpr std::uint64_t SerialMask = 0x7F;

    static State unpack(std::uint64_t word) {
        State s;
        s.remaining = static_cast<std::uint16_t>(word);
        s.divisor = static_cast<std::uint16_t>(word >> 16);
        s.fill.read = static_cast<std::uint8_t>(word >> ReadShift);
        s.fill.count = static_cast<std::uint16_t>(word >> CountShift & CountMask);
        s.fill.background = (word >> BackgroundShift & 1) != 0;
        s.keepSounding = (word >> KeepShift & 1) != 0;
        s.sounding = (word >> SoundingShift & 1) != 0;
        s.startSerial = static_cast<std::uint8_t>(word >> SerialShift & SerialMask);
        return s;
    }

    std::uint64_t pack() const {
        return std::uint64_t{remaining} | std::uint64_t{divisor} << 16 |
               std::uint64_t{fill.read} << ReadShift |
               (std::uint64_t{fill.count} & CountMask) << CountShift |
               std::uint64_t{fill.background} << BackgroundShift |
               std::uint64_t{keepSounding} << KeepShift | std::uint64_t{sounding} << SoundingShift |
               (std::uint64_t{startSerial} & SerialMask) << SerialShift;
    }

    // The entry starts to sound now, with the tick's period begun anew.
    void start(NoteEntry entry) {
        remaining = entry.duration;
        divisor = entry.divisor;
        keepSounding = false;
        sounding = true;
        // Wraps from 127 to 0. Only a fresh start moves the serial; an entry that onTick takes
        // from the queue leaves it alone, so the two can be told apart.
        startSerial = static_cast<std::uint8_t>((startSerial + 1) & SerialMask);
    }

    void goIdle() {
        remaining = 0;
        keepSounding = false;
        sounding = false;
        fill = NoteQueue::idle(fill);
    }
};
}  // namespace

MusicPlayer::MusicPlayer(ToneOutput& output, BreakMark& breakMark, Presentation& presentation,
                         const TextScreen& screen, Termination termination)
    : output_(output),
      breakMark_(breakMark),
      presentation_(presentation),
      screen_(screen),
      termination_(std::move(termination)) {
    output_.connect(this);
}

MusicPlayer::~MusicPlayer() {
    stop();
    output_.connect(nullptr);
}

void MusicPlayer::play(std::string_view musicString) {
    CONSOLE_SERVICE;
    MusicString::play(musicString, settings_, *this);
}

void MusicPlayer::queueTone(std::uint16_t frequency, std::uint16_t duration) {
    CONSOLE_SERVICE;
    if (duration == 0 || (frequency != 0 && frequency < LowestFrequency)) {
        FatalError::raise(ErrorCode::IllegalFunctionCall);
    }
    const NoteEntry entry{duration, divisorFor(frequency)};
    if (!settings_.background) waitForTurn();
    // The foreground waits do not test the break mark, so a break that came during them is caught
    // here, before the entry is queued.
    if (breakMark_.take()) FatalError::raiseBreak();
    if (settings_.background) {
        // Appending takes the background queue if the built-in one is current.
        waitUntil([this] { return status().waiting < NoteQueue::BackgroundCapacity; }, true);
    }
    append(entry);
}

// A foreground entry waits until the queue is empty and the sounding entry has run out; the tone
// stays on meanwhile, so that the two join without a switch-off.
void MusicPlayer::waitForTurn() {
    waitUntil([this] { return status().waiting == 0; }, false);
    std::uint64_t word = state_.load(std::memory_order_acquire);
    for (;;) {
        State s = State::unpack(word);
        // Nothing to hold if no entry is running or the hold is already set. Otherwise the flag
        // makes onTick leave the tone on at zero ticks, until append starts the next entry over
        // it.
        if (!s.sounding || s.remaining == 0 || s.keepSounding) break;
        s.keepSounding = true;
        if (state_.compare_exchange_weak(word, s.pack(), std::memory_order_acq_rel)) break;
    }
    waitUntil([this] { return status().remaining == 0; }, false);
}

void MusicPlayer::append(NoteEntry entry) {
    std::uint64_t word = state_.load(std::memory_order_acquire);
    for (;;) {
        State s = State::unpack(word);
        if (settings_.background) s.fill.background = true;
        // A held tone has no ticks left and counts as finished. An entry queued behind it would
        // never be taken, as onTick returns early at zero.
        const bool queueBehind = s.sounding && s.remaining != 0;
        if (queueBehind) {
            // The slot is written before the swap publishes it. If a tick drops the front
            // meanwhile, the retry hits the same slot: read 250 with count 6 wraps to 0, and so
            // does read 251 with count 5.
            s.fill = queue_.append(s.fill, entry);
        } else {
            s.start(entry);
        }
        if (state_.compare_exchange_weak(word, s.pack(), std::memory_order_acq_rel)) {
            if (!queueBehind) output_.toneChanged();
            return;
        }
    }
}

// A tick under way either lands first and is overwritten, or fails its own swap and then finds the
// player idle.
void MusicPlayer::stop() noexcept {
    std::uint64_t word = state_.load(std::memory_order_acquire);
    for (;;) {
        State s = State::unpack(word);
        s.goIdle();
        if (state_.compare_exchange_weak(word, s.pack(), std::memory_order_acq_rel)) break;
    }
    output_.toneChanged();
}

void MusicPlayer::onTick() noexcept {
    std::uint64_t word = state_.load(std::memory_order_acquire);
    for (;;) {
        State s = State::unpack(word);
        if (!s.sounding || s.remaining == 0) return;
        if (--s.remaining == 0) {
            if (s.fill.count != 0) {
                // Loaded in the same step that ends the last entry, so no tick passes between
                // them: with one tick left and an entry of 3 queued, remaining goes from 1
                // straight to 3.
                const NoteEntry next = queue_.front(s.fill);
                s.fill = NoteQueue::dropFront(s.fill);
                s.remaining = next.duration;
                s.divisor = next.divisor;
                s.keepSounding = false;
            } else if (!s.keepSounding) {
                s.goIdle();
            }
        }
        if (state_.compare_exchange_weak(word, s.pack(), std::memory_order_acq_rel)) return;
    }
}

ToneState MusicPlayer::toneState() const noexcept {
    const State s = State::unpack(state_.load(std::memory_order_acquire));
    return ToneState{s.sounding, s.divisor, s.startSerial};
}

MusicPlayer::Status MusicPlayer::status() const noexcept {
    const State s = State::unpack(state_.load(std::memory_order_acquire));
    return Status{s.sounding,   s.remaining,       s.divisor,
                  s.fill.count, s.fill.background, s.keepSounding};
}

std::uint16_t MusicPlayer::divisorFor(std::uint16_t frequency) {
    // Zero is kept away from the division. A frequency too low for 16 bits is not caught here and
    // would be cut by the cast; queueTone refuses it first.
    return frequency == 0 ? SilenceDivisor : static_cast<std::uint16_t>(TimerClockHz / frequency);
}

template <typename Done>
void MusicPlayer::waitUntil(Done done, bool testBreak) {
    // A condition already met costs no presentation and tests neither termination nor break.
    if (done()) return;
    presentation_.present(screen_.grid(), screen_.cursor());
    for (;;) {
        // Read before the condition is tested, so that a change falling between the test and the
        // wait already makes the count differ from the one handed to awaitChange.
        const std::uint32_t seen = output_.changeCount();
        // Looked at on every pass, like the break mark: a wait for room or for the end of a note
        // can be long, and a termination request must not wait for it.
        termination_.check();
        if (testBreak && breakMark_.take()) FatalError::raiseBreak();
        if (done()) return;
        output_.awaitChange(seen);
    }
}
