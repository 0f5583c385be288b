#pragma once
// Turns a tone source into a stream of samples: sounds the source's tone through a SquareWave and
// delivers its fast ticks at the samples where they fall. A start of the source is taken up at the
// first sample rendered after it, and its tick k falls at timer clock TimerClocksPerFastTick × k
// after that sample; sample n of the stream at timer clock n × TimerClockHz / sampleRate, counted
// from where the stream was last pinned, all in whole timer clocks. Pure: the host output feeds it
// buffers and the monotonic time at which each is handed over.
#include <cstddef>
#include <cstdint>

#include "console/ToneOutput.h"
#include "console/sound/SquareWave.h"

class ToneRenderer {
  public:
    // Device: the stream's samples are the clock, from the first sample of a start on, so that
    // what is played holds every entry for exactly its length; a stream that stalls delays the
    // music. Clock: nobody hears the stream and it has no clock of its own (SDL's dummy driver,
    // paced by sleeps that run late, or no device at all); it is pinned to the monotonic clock at
    // every buffer, so that the music keeps the clock's time, through a stall too.
    enum class Pace { Device, Clock };

    ToneRenderer(std::uint32_t sampleRate, Pace pace);

    // Fills `count` samples, the first of them handed over at monotonic `nowNs`, calling the
    // source's onTick at the sample of each tick that falls in the buffer.
    void render(ToneSource& source, float* out, std::size_t count, std::int64_t nowNs);

    // The tick under way: the monotonic time of the sample it falls on, as its buffer was handed
    // over, and that sample's place in the stream.
    std::int64_t tickTimeNs() const { return tickTimeNs_; }
    std::uint64_t tickSample() const { return tickSample_; }
    std::uint64_t ticksDelivered() const { return ticks_; }
    std::uint64_t samplesRendered() const { return sample_; }
    // Buffers, while ticking, that came more than a buffer's length after the samples of the one
    // before them had run out.
    std::uint64_t underruns() const { return underruns_; }
    std::uint32_t sampleRate() const { return sampleRate_; }

  private:
    void anchor(ToneState state, std::int64_t ns);
    void pin(std::int64_t ns);
    void deliverTick(ToneSource& source, std::int64_t ns);
    void follow(ToneState state);
    std::int64_t clocksSinceStart(std::int64_t ns) const;
    std::uint64_t sampleOfNextTick() const;

    std::uint32_t sampleRate_;
    Pace pace_;
    SquareWave wave_;
    std::uint64_t sample_ = 0;  // samples rendered since the stream began
    bool ticking_ = false;
    std::uint8_t serial_ = 0;
    std::int64_t startNs_ = 0;  // when the first sample of the start was handed over
    std::uint64_t pinSample_ = 0;
    std::int64_t pinClock_ = 0;  // timer clocks since the start at pinSample_
    std::uint64_t nextTick_ = 1;
    std::int64_t tickTimeNs_ = 0;
    std::uint64_t tickSample_ = 0;
    std::uint64_t ticks_ = 0;
    std::uint64_t underruns_ = 0;
    std::int64_t lastBufferNs_ = 0;
};
