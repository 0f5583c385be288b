#pragma once
// Turns a tone source into a stream of samples: sounds the source's tone through a SquareWave and
// delivers its fast ticks at the samples where they fall. Tick k of a start falls at timer clock
// TimerClocksPerFastTick × k after that start; sample n of the stream at timer clock n ×
// TimerClockHz / sampleRate, counted from where the stream was last pinned to the monotonic clock,
// all in whole timer clocks. Pure: the host output feeds it buffers and the time they are handed
// over.
#include <cstddef>
#include <cstdint>

#include "console/sound/SquareWave.h"
#include "console/ToneOutput.h"

class ToneRenderer {
  public:
    // Device: the stream's samples are the clock; it is pinned to the monotonic clock at each start
    // and when it has fallen StallLimitNs behind. Clock: the stream has no clock of its own (a
    // device paced by sleeps) and is pinned at every buffer, so the ticks keep the monotonic
    // clock's time.
    enum class Pace { Device, Clock };
    static constexpr std::int64_t StallLimitNs = 200'000'000;

    // The last start of the source that the program recorded, with its monotonic time.
    struct StartMark {
        bool known = false;
        std::uint8_t serial = 0;
        std::int64_t ns = 0;
    };

    ToneRenderer(std::uint32_t sampleRate, Pace pace);

    // Fills `count` samples, the first of them handed over at monotonic `nowNs`, calling the
    // source's onTick at the sample of each tick that falls in the buffer.
    void render(ToneSource& source, float* out, std::size_t count, std::int64_t nowNs,
                StartMark lastStart);

    // The monotonic time of the sample at which the tick under way falls.
    std::int64_t tickTimeNs() const { return tickTimeNs_; }
    std::uint64_t ticksDelivered() const { return ticks_; }
    std::uint64_t samplesRendered() const { return sample_; }
    // Buffers, while ticking, that came more than a buffer's length after the samples of the one
    // before them had run out.
    std::uint64_t underruns() const { return underruns_; }
    std::uint32_t sampleRate() const { return sampleRate_; }

  private:
    void anchor(ToneState state, StartMark lastStart, std::int64_t ns);
    void pin(std::int64_t ns);
    void deliverTick(ToneSource& source, StartMark lastStart, std::int64_t ns);
    void follow(ToneState state);
    std::int64_t clocksSinceStart(std::int64_t ns) const;
    std::int64_t clockAt(std::uint64_t sample) const;
    std::uint64_t sampleOfNextTick() const;

    std::uint32_t sampleRate_;
    Pace pace_;
    SquareWave wave_;
    std::uint64_t sample_ = 0;  // samples rendered since the stream began
    bool ticking_ = false;
    std::uint8_t serial_ = 0;
    std::int64_t startNs_ = 0;
    std::uint64_t pinSample_ = 0;
    std::int64_t pinClock_ = 0;  // timer clocks since the start at pinSample_
    std::uint64_t nextTick_ = 1;
    std::int64_t tickTimeNs_ = 0;
    std::uint64_t ticks_ = 0;
    std::uint64_t underruns_ = 0;
    std::int64_t lastBufferNs_ = 0;
};
