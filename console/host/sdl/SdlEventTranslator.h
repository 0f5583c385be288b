#pragma once
// What one SDL event means to the window: the PC's key pairs it brings (named keys through the
// key-event table, typed characters through SDL's text input, Ctrl and Alt with a character
// through the table's own rules), a gamepad's controls, the break key, the window's close, the
// full-screen toggle, a picture to show again, and whether the pointer hides or shows. It remembers
// only which text input belongs to a key it has already answered and where the left stick stands;
// acting on the result is the caller's.
#include <SDL.h>

#include <array>
#include <cstddef>
#include <optional>

#include "console/KeyString.h"
#include "console/keys/GamepadTable.h"

class SdlEventTranslator {
  public:
    enum class Pointer { Unchanged, Hide, Show };

    struct Input {
        // A text event carries at most this many characters.
        static constexpr std::size_t MaxPairs = SDL_TEXTINPUTEVENT_TEXT_SIZE;
        std::array<KeyPair, MaxPairs> pairs{};
        std::size_t pairCount = 0;
        // A key went down afresh: not a repeat, not a modifier alone, not the full-screen toggle.
        bool keyPressed = false;
        // Ctrl-C or Ctrl-Break.
        bool breakKey = false;
        bool closed = false;
        bool toggleFullScreen = false;
        // The window's picture is to be shown again (exposed, resized, restored).
        bool redraw = false;
        Pointer pointer = Pointer::Unchanged;
        // A gamepad's control that went down or up; what it means is the gamepad table's.
        std::optional<PadControl> padDown;
        std::optional<PadControl> padUp;
        // The left stick moved: its axes now.
        bool stickMoved = false;
        int stickX = 0;
        int stickY = 0;
    };

    Input translate(const SDL_Event& event);

  private:
    Input keyDown(const SDL_KeyboardEvent& key);
    Input text(const SDL_TextInputEvent& text) const;
    Input stick(const SDL_ControllerAxisEvent& axis);

    // The text input that follows a key already answered (Ctrl or Alt with a character, the
    // full-screen toggle) is not typed as well.
    bool textAnswered_ = false;
    // The left stick's axes as last moved, of whichever gamepad moved it.
    int stickX_ = 0;
    int stickY_ = 0;
};
