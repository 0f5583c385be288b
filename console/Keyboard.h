#pragma once
// The game's only input: a poll that never waits for a key (the frame pacer sets its pace), the
// function-key texts F1 to F10, the pending text of the key being delivered, and the break mark's
// code 3. A termination request pending before or after the pacer's wait ends the program there,
// through the termination the console hands in.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/KeyString.h"
#include "console/Termination.h"

class BreakMark;
class FramePacer;
class TextScreen;

class Keyboard {
  public:
    static constexpr int FunctionKeys = 10;
    static constexpr std::size_t MaxTextLength = 15;

    Keyboard(FramePacer& pacer, BreakMark& breakMark, TextScreen& screen, Termination termination);

    // A termination request first (the program ends), then the break mark (code 3), then the
    // pending text, then one key pair at most; empty when no key.
    KeyString poll();
    // Gives F1..F10 its text (the first 15 bytes; empty removes it); a number outside 1..10 is
    // "Illegal function call" with the table unchanged. Redraws the hidden legend row.
    void setFunctionKey(std::int16_t number, std::string_view text);
    // Only a change of the flag redraws the legend.
    void showFunctionKeyLegend(bool shown);

  private:
    void redrawLegend();

    FramePacer& pacer_;
    BreakMark& breakMark_;
    TextScreen& screen_;
    Termination termination_;
    std::array<std::string, FunctionKeys> texts_{};
    std::string pending_;
    std::size_t pendingAt_ = 0;
    bool legendShown_ = false;
};
