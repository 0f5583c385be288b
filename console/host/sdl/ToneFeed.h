#pragma once
// The connected tone source as the sound's threads share it: which source is connected and how
// many threads are inside a use of it (a disconnect waits for them), the count of changes that the
// program's thread waits on, and the word that wakes the control thread. Lock-free, for the audio
// callback and for a signal handler.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "console/ToneOutput.h"
#include "console/host/sdl/FutexWord.h"

class ToneRenderer;

class ToneFeed {
  public:
    // Connects `source` (nullptr disconnects); returns once no use of the one before is under way.
    void connect(ToneSource* source);
    // Fills `out` through `renderer` from the connected source (silence without one), the first
    // sample handed over at `nowNs`. Ticks delivered count as a change; a source found silent
    // wakes the control thread, once until rearmIdleReport.
    void render(ToneRenderer& renderer, float* out, std::size_t count, std::int64_t nowNs) noexcept;
    // The connected source's state; silent without one.
    ToneState state() noexcept;
    bool sounding() noexcept { return state().sounding; }
    // The source started or stopped outside its tick: a change, and the control thread woken.
    // Async-signal-safe.
    void toneChanged() noexcept;
    // The next render that finds the source silent wakes the control thread again.
    void rearmIdleReport() noexcept { idleReported_.store(false, std::memory_order_seq_cst); }
    // Forgets the renderer that ticked last, whose samples are no longer rendered.
    void forgetRenderer() noexcept { ticking_.store(nullptr, std::memory_order_relaxed); }

    // Steps at each tick delivered and each toneChanged; the program's thread waits on it.
    FutexWord changes;
    // Steps whenever the control thread has something to look at.
    FutexWord control;

    // The renderer of the tick under way; meaningful only inside the source's onTick.
    const ToneRenderer* tickingRenderer() const noexcept {
        return ticking_.load(std::memory_order_relaxed);
    }
    std::uint64_t underruns() const noexcept { return underruns_.load(std::memory_order_relaxed); }

  private:
    std::atomic<ToneSource*> source_{nullptr};
    std::atomic<int> users_{0};
    std::atomic<bool> idleReported_{false};
    std::atomic<const ToneRenderer*> ticking_{nullptr};
    std::atomic<std::uint64_t> underruns_{0};
};
