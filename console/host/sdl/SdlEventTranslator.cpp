/*
 * Turns one SDL event at a time into an Input value that says what the window should do. Key
 * presses take one of two routes: keyDown answers named keys and characters held with Ctrl or Alt
 * from the key-event table, and leaves plain characters to the text event SDL sends for them,
 * which text decodes from UTF-8. The flag textAnswered_ joins the routes, so events must arrive in
 * SDL's order. Gamepad buttons go through a small lookup, and the left stick's two axes are kept
 * between calls because SDL reports them separately.
 */
#include "console/host/sdl/SdlEventTranslator.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>

#include "console/keys/KeyEvent.h"
#include "console/keys/KeyEventTable.h"

namespace {
// The keys that type no character, by SDL's key code.
struct NamedKey {
    SDL_Keycode code;
    Key key;
};
// The size must match the rows: a larger one would add zeroed entries, whose code 0 is
// SDLK_UNKNOWN, and unknown keys would then match.
constexpr std::array<NamedKey, 26> NamedKeys{{
    {SDLK_UP, Key::Up},         {SDLK_DOWN, Key::Down},
    {SDLK_LEFT, Key::Left},     {SDLK_RIGHT, Key::Right},
    {SDLK_HOME, Key::Home},     {SDLK_END, Key::End},
    {SDLK_PAGEUP, Key::PageUp}, {SDLK_PAGEDOWN, Key::PageDown},
    {SDLK_INSERT, Key::Insert}, {SDLK_DELETE, Key::Delete},
    {SDLK_F1, Key::F1},         {SDLK_F2, Key::F2},
    {SDLK_F3, Key::F3},         {SDLK_F4, Key::F4},
    {SDLK_F5, Key::F5},         {SDLK_F6, Key::F6},
    {SDLK_F7, Key::F7},         {SDLK_F8, Key::F8},
    {SDLK_F9, Key::F9},         {SDLK_F10, Key::F10},
    {SDLK_F11, Key::F11},       {SDLK_F12, Key::F12},
    {SDLK_RETURN, Key::Enter},  {SDLK_ESCAPE, Key::Escape},
    {SDLK_TAB, Key::Tab},       {SDLK_BACKSPACE, Key::Backspace},
}};
// The keypad's keys that type digits with Num Lock on; with it off they are the editing keys.
constexpr std::array<NamedKey, 11> KeypadKeys{{
    {SDLK_KP_0, Key::Keypad0},
    {SDLK_KP_1, Key::Keypad1},
    {SDLK_KP_2, Key::Keypad2},
    {SDLK_KP_3, Key::Keypad3},
    {SDLK_KP_4, Key::Keypad4},
    {SDLK_KP_5, Key::Keypad5},
    {SDLK_KP_6, Key::Keypad6},
    {SDLK_KP_7, Key::Keypad7},
    {SDLK_KP_8, Key::Keypad8},
    {SDLK_KP_9, Key::Keypad9},
    {SDLK_KP_PERIOD, Key::KeypadPeriod},
}};

// The gamepad's buttons that mean something, by SDL's game-controller button.
struct PadButton {
    Uint8 button;
    PadControl control;
};
constexpr std::array<PadButton, 8> PadButtons{{
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadControl::Up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadControl::Down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadControl::Left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadControl::Right},
    {SDL_CONTROLLER_BUTTON_A, PadControl::A},
    {SDL_CONTROLLER_BUTTON_B, PadControl::B},
    {SDL_CONTROLLER_BUTTON_BACK, PadControl::Back},
    {SDL_CONTROLLER_BUTTON_START, PadControl::Start},
}};

// None for a button outside the table, which translate then does not count as a key pressed.
std::optional<PadControl> padControl(Uint8 button) {
    for (const PadButton& entry : PadButtons) {
        if (entry.button == button) return entry.control;
    }
    return std::nullopt;
}

// Keys that type no character mostly have SDL codes with bit 30 set, far above this range.
constexpr SDL_Keycode FirstPrintableCode = 0x20;
constexpr SDL_Keycode LastPrintableCode = 0x7E;
// Lower case, since SDL's key code is the unshifted character; Shift is not looked at, so
// Ctrl-Shift-C breaks too.
constexpr char32_t CtrlCCharacter = U'c';

bool isModifier(SDL_Keycode code) {
    switch (code) {
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_LGUI:
        case SDLK_RGUI:
        case SDLK_MODE:
        case SDLK_CAPSLOCK:
        case SDLK_NUMLOCKCLEAR:
        case SDLK_SCROLLLOCK:
            return true;
        default:
            return false;
    }
}

// Alt is the left or right Alt key; AltGr, which SDL reports as its mode key, types characters.
KeyModifiers modifiersOf(Uint16 mod) {
    KeyModifiers modifiers;
    modifiers.shift = (mod & KMOD_SHIFT) != 0;
    modifiers.ctrl = (mod & KMOD_CTRL) != 0;
    // The mode bit wins over the Alt bits, so that a character typed with AltGr is not taken for
    // an Alt combination.
    modifiers.alt = (mod & KMOD_ALT) != 0 && (mod & KMOD_MODE) == 0;
    return modifiers;
}

// With Num Lock on, SDLK_KP_7 gives none here and its digit comes as text; with it off it gives
// Key::Keypad7. Keypad Enter is tested before Num Lock because it is the same key either way.
std::optional<Key> namedKey(SDL_Keycode code, Uint16 mod) {
    for (const NamedKey& entry : NamedKeys) {
        if (entry.code == code) return entry.key;
    }
    if (code == SDLK_KP_ENTER) return Key::KeypadEnter;
    if ((mod & KMOD_NUM) != 0) return std::nullopt;
    for (const NamedKey& entry : KeypadKeys) {
        if (entry.code == code) return entry.key;
    }
    return std::nullopt;
}

// A key the table has no pair for adds nothing, and pairs beyond the array's end are dropped.
void add(SdlEventTranslator::Input& input, std::optional<KeyPair> pair) {
    if (pair && input.pairCount < input.pairs.size()) input.pairs[input.pairCount++] = *pair;
}

// The next code point of UTF-8 text, or none at a malformed byte, which is skipped with what it
// had begun.
std::optional<char32_t> nextCodePoint(std::string_view& text) {
    // The text must not be empty; the loop in text sees to that.
    const auto lead = static_cast<unsigned char>(text.front());
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        length = 1;
        value = lead;
    } else if (lead >= 0xC0 && lead < 0xE0) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3;
        value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead < 0xF8) {
        length = 4;
        value = lead & 0x07u;
    } else {
        text.remove_prefix(1);
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        // A sequence cut off by the end of the text reads 0 here, which is no continuation byte,
        // so it ends as malformed.
        const auto next = i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
        if ((next & 0xC0u) != 0x80u) {
            // The byte that broke the sequence stays, to be tried as a new lead. As i is at least
            // 1, the caller's loop still moves on.
            text.remove_prefix(i);
            return std::nullopt;
        }
        // Each continuation byte adds six bits: C3 A9 starts as 3, then 3 * 64 + 0x29 = 233, the
        // code point of é.
        value = (value << 6) | (next & 0x3Fu);
    }
    text.remove_prefix(length);
    return value;
}
}  // namespace

SdlEventTranslator::Input SdlEventTranslator::translate(const SDL_Event& event) {
    Input input;
    switch (event.type) {
        case SDL_KEYDOWN:
            return keyDown(event.key);
        case SDL_KEYUP:
            textAnswered_ = false;
            break;
        case SDL_TEXTINPUT:
            return text(event.text);
        case SDL_CONTROLLERBUTTONDOWN:
            input.padDown = padControl(event.cbutton.button);
            input.keyPressed = input.padDown.has_value();
            break;
        case SDL_CONTROLLERBUTTONUP:
            input.padUp = padControl(event.cbutton.button);
            break;
        case SDL_CONTROLLERAXISMOTION:
            return stick(event.caxis);
        case SDL_MOUSEMOTION:
            input.pointer = Pointer::Show;
            break;
        case SDL_QUIT:
            input.closed = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    input.closed = true;
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_RESTORED:
                    input.redraw = true;
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return input;
}

SdlEventTranslator::Input SdlEventTranslator::keyDown(const SDL_KeyboardEvent& key) {
    Input input;
    const SDL_Keycode code = key.keysym.sym;
    const Uint16 mod = key.keysym.mod;
    const KeyModifiers modifiers = modifiersOf(mod);
    // Every key press starts unanswered; only the branches below that deal with the character
    // themselves set this again.
    textAnswered_ = false;
    // Leaves before the pointer is hidden and the press counted, so holding Shift alone does
    // neither.
    if (isModifier(code)) return input;
    input.pointer = Pointer::Hide;

    const bool enter = code == SDLK_RETURN || code == SDLK_KP_ENTER;
    const bool bareF11 = code == SDLK_F11 && !modifiers.shift && !modifiers.ctrl && !modifiers.alt;
    if (bareF11 || (enter && modifiers.alt)) {
        // Repeats are swallowed, or a held key would flip the window back and forth.
        if (key.repeat == 0) input.toggleFullScreen = true;
        textAnswered_ = true;
        return input;
    }
    // Repeats still deliver their pairs below; they only do not count as a fresh press.
    input.keyPressed = key.repeat == 0;

    // Tested by scancode and before the lookups, since Pause is in neither key table and its code
    // is not printable.
    if (modifiers.ctrl && !modifiers.alt && key.keysym.scancode == SDL_SCANCODE_PAUSE) {
        input.breakKey = true;
        return input;
    }
    if (const std::optional<Key> named = namedKey(code, mod)) {
        add(input, KeyEventTable::named(*named, modifiers));
        return input;
    }
    // Letters outside ASCII also leave here, and reach the program through their text event.
    if (code < FirstPrintableCode || code > LastPrintableCode) return input;
    // SDL's key code for a key that types is the character it types unshifted in the layout.
    const auto character = static_cast<char32_t>(code);
    // Alt is tested first, so Ctrl and Alt together follow the Alt rule. The text is held back
    // even when the table has no pair.
    if (modifiers.alt) {
        add(input, KeyEventTable::withAlt(character));
        textAnswered_ = true;
    } else if (modifiers.ctrl) {
        if (character == CtrlCCharacter) {
            input.breakKey = true;
            textAnswered_ = true;
        } else if (const std::optional<KeyPair> pair = KeyEventTable::withCtrl(character)) {
            add(input, pair);
            textAnswered_ = true;
        }
    }
    return input;
}

SdlEventTranslator::Input SdlEventTranslator::text(const SDL_TextInputEvent& event) const {
    Input input;
    // The flag is left set, so further text events are ignored too until the next key goes down or
    // up.
    if (textAnswered_) return input;
    // A buffer with no terminator is taken whole, never read past its end.
    const char* end = std::find(std::begin(event.text), std::end(event.text), '\0');
    std::string_view text(event.text, static_cast<std::size_t>(end - event.text));
    while (!text.empty()) {
        if (const std::optional<char32_t> character = nextCodePoint(text)) {
            add(input, KeyEventTable::typed(*character));
        }
    }
    return input;
}

// An event carries one axis, so the other is filled in from memory: X at 12000, then Y at -8000,
// reports (12000, -8000). Other axes, such as the triggers, report no movement.
SdlEventTranslator::Input SdlEventTranslator::stick(const SDL_ControllerAxisEvent& axis) {
    Input input;
    if (axis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        stickX_ = axis.value;
    } else if (axis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        stickY_ = axis.value;
    } else {
        return input;
    }
    input.stickMoved = true;
    input.stickX = stickX_;
    input.stickY = stickY_;
    return input;
}
