#pragma once
// The tone generator's sound as samples: a band-limited (PolyBLEP) square wave of TimerClockHz /
// divisor Hz at a moderate level. Silent for the silence divisor and for any tone the sample rate
// cannot carry. Pure: it knows no device and no time but the samples it is asked for.
#include <cstddef>
#include <cstdint>

class SquareWave {
  public:
    static constexpr float Level = 0.25f;

    explicit SquareWave(std::uint32_t sampleRate);

    // From the next sample on; 0 switches the tone off. The phase runs on across a change of pitch,
    // and a tone that starts from silence starts at the middle of its rising edge.
    void setDivisor(std::uint16_t divisor);
    std::uint16_t divisor() const { return divisor_; }
    // Whether the current divisor makes a sound at this sample rate.
    bool audible() const { return step_ > 0.0; }
    void render(float* out, std::size_t count);

  private:
    std::uint32_t sampleRate_;
    std::uint16_t divisor_ = 0;
    double step_ = 0.0;   // periods per sample; 0 when silent
    double phase_ = 0.0;  // 0 at the rising edge, a half at the falling one
};
