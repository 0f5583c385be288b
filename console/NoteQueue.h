#pragma once
// The note queue's ring of entries. Its fill (read position, count, which queue is current) is a
// small value that the music player keeps inside its one atomic state word, so that appending or
// taking an entry and changing the player's state are one indivisible step; the ring only holds the
// entries. The built-in queue of one entry needs no slot: an entry queued while nothing sounds
// starts at once, and `background` only tells which queue is current.
#include <array>
#include <atomic>
#include <cstdint>

// One queued tone or silence.
struct NoteEntry {
    std::uint16_t duration = 0;  // fast ticks, 1..65,535
    std::uint16_t divisor = 0;   // of the timer base; SilenceDivisor for a silence

    friend bool operator==(const NoteEntry&, const NoteEntry&) = default;
};

class NoteQueue {
  public:
    static constexpr unsigned BackgroundCapacity = 256;

    struct Fill {
        std::uint8_t read = 0;    // ring position of the oldest entry held
        std::uint16_t count = 0;  // entries held, 0..BackgroundCapacity
        bool background = false;  // the background queue is current, else the built-in one
    };

    // Stores the entry behind the last one held and returns the fill that holds it; the entry
    // counts only once that fill is published. The fill must hold fewer than BackgroundCapacity.
    Fill append(Fill fill, NoteEntry entry);
    // The oldest entry held; the fill must hold one.
    NoteEntry front(Fill fill) const;
    // The fill without its oldest entry.
    static Fill dropFront(Fill fill);
    // Nothing held and the built-in queue current (the background queue given back).
    static Fill idle(Fill fill);

  private:
    // Each slot is read by the tick's thread while the program's thread may write the next one.
    std::array<std::atomic<std::uint32_t>, BackgroundCapacity> slots_{};
};
