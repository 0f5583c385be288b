#pragma once
// The frames of the text mode's display on a fixed schedule: frame k falls at origin + k / 70 s,
// so that neither keys nor the moment of a wait shift it. The frame pacer waits for the next frame
// after a pass that changed the screen; the cursor's blink counts the same frames.
#include <cstdint>

class FrameSchedule {
  public:
    // The one frame rate of the console: the PC's text mode draws 70 frames a second.
    static constexpr int FramesPerSecond = 70;

    explicit FrameSchedule(std::int64_t originNs) : originNs_(originNs) {}

    // The first frame strictly after nowNs; before the origin, frame 1.
    std::int64_t nextFrameNs(std::int64_t nowNs) const;

  private:
    std::int64_t frameNs(std::int64_t frame) const;

    std::int64_t originNs_;
};
