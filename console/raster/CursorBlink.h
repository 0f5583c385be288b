#pragma once
// The text cursor's blink as the PC's graphics adapter timed it: lit, then dark, each for a fixed
// count of the text mode's frames, counted from the presentation that first showed the cursor. A
// presentation that draws the cursor itself (the window, the page) hands each cursor it shows here
// with its instant, draws it lit or dark as told, and answers its next change from here.
#include <chrono>
#include <cstdint>

#include "console/ScreenGrid.h"

class CursorBlink {
  public:
    static constexpr int FramesPerHalf = 16;

    // Notes the cursor presented at nowNs (a cursor shown afresh starts its blink lit); true when
    // it is to be drawn lit, false while it is hidden.
    bool lit(const Cursor& cursor, std::int64_t nowNs);
    // The monotonic instant after nowNs at which the blink next changes the picture; Never while
    // the last cursor noted was hidden.
    std::int64_t nextChangeNs(std::int64_t nowNs) const;

    // The rule itself: true in the lit half; a negative time counts as just shown.
    static bool litAt(std::chrono::nanoseconds sinceShown);
    // The time from sinceShown to the next change between lit and dark, never zero.
    static std::chrono::nanoseconds untilChange(std::chrono::nanoseconds sinceShown);

  private:
    bool shown_ = false;
    std::int64_t shownNs_ = 0;
};
