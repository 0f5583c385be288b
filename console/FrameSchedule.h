#pragma once
// The frames of a display on a fixed schedule: frame k falls at origin + k / framesPerSecond, so
// that neither keys nor the moment of a wait shift it. The key sources that set the main loop's
// pace wait for the next frame after a pass that changed the screen.
#include <cstdint>

class FrameSchedule {
  public:
    FrameSchedule(int framesPerSecond, std::int64_t originNs)
        : framesPerSecond_(framesPerSecond), originNs_(originNs) {}

    // The first frame strictly after nowNs; before the origin, frame 1.
    std::int64_t nextFrameNs(std::int64_t nowNs) const;

  private:
    std::int64_t frameNs(std::int64_t frame) const;

    int framesPerSecond_;
    std::int64_t originNs_;
};
