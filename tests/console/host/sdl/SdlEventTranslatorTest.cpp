/*
 * Feeds hand-built SDL events to a translator and checks what comes back: the key pairs a program
 * would read, and the flags for break, close, full screen, redraw and pointer. No window or SDL
 * start-up is involved, since the helpers fill the event structures directly and pass them to
 * translate. A translator remembers the last key press, because that press decides whether the
 * text event after it types anything. Event order within a case therefore matters, and the
 * table-driven tests build a new translator for each case. Pairs are compared as text so that a
 * failure shows readable numbers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "console/host/sdl/SdlEventTranslator.h"
#include "console/keys/KeyEventTable.h"

namespace {
using Input = SdlEventTranslator::Input;
using Pointer = SdlEventTranslator::Pointer;

// The defaults describe a first press without modifiers and with no known physical key. A case
// sets the scancode or the repeat count only where it is about them.
SDL_Event keyEvent(Uint32 type, SDL_Keycode code, Uint16 mod = KMOD_NONE,
                   SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN, Uint8 repeat = 0) {
    // SDL_Event is a union, so it is cleared first; fields that a helper leaves alone then read as
    // zero instead of leftover bytes.
    SDL_Event event{};
    event.type = type;
    // SDL reports the direction of a key twice, in the type and in the state, and the two are kept
    // in agreement as in a real event.
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.sym = code;
    // Modifiers travel inside the event. Nothing here sets SDL's own keyboard state, so a case's
    // Shift, Ctrl, Alt or Num Lock exists only in this field.
    event.key.keysym.mod = mod;
    event.key.keysym.scancode = scancode;
    return event;
}
SDL_Event keyDown(SDL_Keycode code, Uint16 mod = KMOD_NONE,
                  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
    return keyEvent(SDL_KEYDOWN, code, mod, scancode);
}
SDL_Event keyUp(SDL_Keycode code) { return keyEvent(SDL_KEYUP, code); }
// Holds the typed characters as UTF-8, so one event can carry several characters, or bytes that
// are not valid UTF-8.
SDL_Event textInput(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // Copies at most one byte less than the array holds. The last byte stays zero from the
    // clearing above, so the text is terminated even when a long string is cut.
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    return event;
}
SDL_Event windowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}
// Enough for events whose type alone carries the meaning under test, such as a quit or a mouse
// motion.
SDL_Event plainEvent(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

// Only the first pairCount entries of the input's pairs count as results; whatever lies behind
// them is left out of the comparison.
std::vector<KeyPair> pairsOf(const Input& input) {
    return {input.pairs.begin(), input.pairs.begin() + static_cast<long>(input.pairCount)};
}
// Writes both halves in decimal: {'a', 0x1E} becomes "97/30 ". An empty list becomes "none", so a
// missing pair shows in the failure message.
std::string describe(const std::vector<KeyPair>& pairs) {
    std::string text;
    for (const KeyPair& pair : pairs) {
        text += std::to_string(pair.character) + "/" + std::to_string(pair.scan) + " ";
    }
    return text.empty() ? "none" : text;
}
// An empty optional becomes an empty list, which would also match a translator that gives nothing.
// That is why the test using it checks some table entries separately at its end.
std::vector<KeyPair> expected(std::optional<KeyPair> pair) {
    return pair ? std::vector<KeyPair>{*pair} : std::vector<KeyPair>{};
}

struct KeyCase {
    const char* name;
    std::vector<SDL_Event> events;  // the pairs of the last one are compared
    std::vector<KeyPair> pairs;
};

// Each key, alone or with its modifiers, gives the PC's pair the key-event table has for it; keys
// that type come through the text input; the keypad types with Num Lock and edits without it.
TEST(SdlEventTranslatorTest, KeysGiveThePcsPairs) {
    const KeyModifiers shift{true, false, false};
    const KeyModifiers ctrl{false, true, false};
    // Rows with a key and then text show which of the two delivers the pair. Ctrl+A gives its pair
    // on the press, so the "a" that follows gives none; Ctrl+1 gives its pair only through the
    // text "1". Releasing the key ends the suppression, so "y" types after Alt+X went up. The
    // malformed text is written as two literals because an "a" directly after \xFF would be read
    // as another hex digit.
    const std::vector<KeyCase> cases = {
        {"Up", {keyDown(SDLK_UP)}, {{0, 0x48}}},
        {"Down", {keyDown(SDLK_DOWN)}, {{0, 0x50}}},
        {"Left", {keyDown(SDLK_LEFT)}, {{0, 0x4B}}},
        {"Right", {keyDown(SDLK_RIGHT)}, {{0, 0x4D}}},
        {"Home", {keyDown(SDLK_HOME)}, {{0, 0x47}}},
        {"Delete", {keyDown(SDLK_DELETE)}, {{0, 0x53}}},
        {"F1", {keyDown(SDLK_F1)}, {{0, 0x3B}}},
        {"F10", {keyDown(SDLK_F10)}, {{0, 0x44}}},
        {"F12", {keyDown(SDLK_F12)}, {{0, 0x86}}},
        {"ShiftF1", {keyDown(SDLK_F1, KMOD_LSHIFT)}, {{0, 0x54}}},
        {"CtrlF10", {keyDown(SDLK_F10, KMOD_RCTRL)}, {{0, 0x67}}},
        {"AltF2", {keyDown(SDLK_F2, KMOD_LALT)}, {{0, 0x69}}},
        {"ShiftF11",
         {keyDown(SDLK_F11, KMOD_LSHIFT)},
         expected(KeyEventTable::named(Key::F11, shift))},
        {"CtrlF11",
         {keyDown(SDLK_F11, KMOD_LCTRL)},
         expected(KeyEventTable::named(Key::F11, ctrl))},
        {"CtrlUp", {keyDown(SDLK_UP, KMOD_LCTRL)}, {{0, 0x8D}}},
        {"AltPageDown", {keyDown(SDLK_PAGEDOWN, KMOD_RALT)}, {{0, 0xA1}}},
        {"Enter", {keyDown(SDLK_RETURN)}, {{13, 0x1C}}},
        {"Escape", {keyDown(SDLK_ESCAPE)}, {{27, 0x01}}},
        {"Tab", {keyDown(SDLK_TAB)}, {{9, 0x0F}}},
        {"ShiftTab",
         {keyDown(SDLK_TAB, KMOD_LSHIFT)},
         expected(KeyEventTable::named(Key::Tab, shift))},
        {"Backspace", {keyDown(SDLK_BACKSPACE)}, {{8, 0x0E}}},
        {"KeypadEnter", {keyDown(SDLK_KP_ENTER)}, {{13, 0x1C}}},
        {"Keypad8WithoutNumLock", {keyDown(SDLK_KP_8)}, {{0, 0x48}}},
        {"KeypadPeriodWithoutNumLock", {keyDown(SDLK_KP_PERIOD)}, {{0, 0x53}}},
        {"Keypad8WithNumLockTypes", {keyDown(SDLK_KP_8, KMOD_NUM)}, {}},
        {"Keypad8TypedText", {keyDown(SDLK_KP_8, KMOD_NUM), textInput("8")}, {{'8', 0x09}}},
        {"LetterKeyAloneTypesNothing", {keyDown(SDLK_a)}, {}},
        {"TypedLetter", {keyDown(SDLK_a), textInput("a")}, {{'a', 0x1E}}},
        {"TypedCapital", {keyDown(SDLK_a, KMOD_LSHIFT), textInput("A")}, {{'A', 0x1E}}},
        {"TypedSpace", {keyDown(SDLK_SPACE), textInput(" ")}, {{' ', 0x39}}},
        {"TypedNonAscii", {textInput("\xC3\xA9")}, expected(KeyEventTable::typed(U'\u00E9'))},
        {"TypedCharactersOfOneEvent", {textInput("ab")}, {{'a', 0x1E}, {'b', 0x30}}},
        {"TypedOutsideTheCodePage", {textInput("\xE2\x82\xAC")}, {}},
        {"MalformedTextSkipped",
         {textInput("\xFF"
                    "a")},
         {{'a', 0x1E}}},
        {"CtrlLetter", {keyDown(SDLK_a, KMOD_LCTRL)}, expected(KeyEventTable::withCtrl(U'a'))},
        {"CtrlLetterTextNotTypedToo", {keyDown(SDLK_a, KMOD_LCTRL), textInput("a")}, {}},
        {"CtrlDigitTypes", {keyDown(SDLK_1, KMOD_LCTRL), textInput("1")}, {{'1', 0x02}}},
        {"AltLetter", {keyDown(SDLK_x, KMOD_LALT)}, {{0, 0x2D}}},
        {"AltLetterTextNotTypedToo", {keyDown(SDLK_x, KMOD_LALT), textInput("x")}, {}},
        {"AltDigitGivesNothing", {keyDown(SDLK_1, KMOD_LALT), textInput("1")}, {}},
        {"AltGrTypes", {keyDown(SDLK_q, KMOD_RALT | KMOD_MODE), textInput("@")}, {{'@', 0x03}}},
        {"TextAfterTheKeyWentUp",
         {keyDown(SDLK_x, KMOD_LALT), keyUp(SDLK_x), textInput("y")},
         {{'y', 0x15}}},
        {"ModifierAlone", {keyDown(SDLK_LSHIFT, KMOD_LSHIFT)}, {}},
    };
    for (const KeyCase& c : cases) {
        SdlEventTranslator translator;
        Input input;
        // Each result overwrites the one before, so earlier events matter only through the state
        // they leave in the translator.
        for (const SDL_Event& event : c.events) input = translator.translate(event);
        EXPECT_EQ(describe(pairsOf(input)), describe(c.pairs)) << c.name;
    }
    // The pairs the table gives for these modifiers are real pairs, not none.
    EXPECT_TRUE(KeyEventTable::named(Key::F11, shift));
    EXPECT_TRUE(KeyEventTable::withCtrl(U'a'));
}

// The flags are independent of each other: Ctrl-C sets both keyPressed and breakKey, while F11
// sets toggleFullScreen without keyPressed.
struct FlagCase {
    const char* name;
    SDL_Event event;
    bool keyPressed;
    bool breakKey;
    bool closed;
    bool toggleFullScreen;
    bool redraw;
    Pointer pointer;
};

// What an event means besides its pairs: Ctrl-C and Ctrl-Break are the break and no key, F11 and
// Alt+Enter toggle full screen and give no key, the window's close and SDL's quit end the game,
// exposing and resizing show the picture again, a key hides the pointer and a motion shows it; a
// repeated key and a lone modifier are not a fresh key press.
TEST(SdlEventTranslatorTest, EventsMeanWhatTheWindowDoes) {
    // Neighbouring rows differ in one condition. Pause is an ordinary key press alone and a break
    // with Ctrl; a repeated arrow loses keyPressed yet still hides the pointer, whereas a lone
    // Shift leaves the pointer as it is.
    const std::vector<FlagCase> cases = {
        // name, event: key pressed, break, closed, full screen, redraw, pointer
        {"Arrow", keyDown(SDLK_UP), true, false, false, false, false, Pointer::Hide},
        {"RepeatedArrow", keyEvent(SDL_KEYDOWN, SDLK_UP, KMOD_NONE, SDL_SCANCODE_UP, 1), false,
         false, false, false, false, Pointer::Hide},
        {"LoneShift", keyDown(SDLK_LSHIFT, KMOD_LSHIFT), false, false, false, false, false,
         Pointer::Unchanged},
        {"CtrlC", keyDown(SDLK_c, KMOD_LCTRL), true, true, false, false, false, Pointer::Hide},
        {"CtrlBreak", keyDown(SDLK_PAUSE, KMOD_RCTRL, SDL_SCANCODE_PAUSE), true, true, false, false,
         false, Pointer::Hide},
        {"PauseAlone", keyDown(SDLK_PAUSE, KMOD_NONE, SDL_SCANCODE_PAUSE), true, false, false,
         false, false, Pointer::Hide},
        {"F11", keyDown(SDLK_F11), false, false, false, true, false, Pointer::Hide},
        {"AltEnter", keyDown(SDLK_RETURN, KMOD_LALT), false, false, false, true, false,
         Pointer::Hide},
        {"AltKeypadEnter", keyDown(SDLK_KP_ENTER, KMOD_RALT), false, false, false, true, false,
         Pointer::Hide},
        {"WindowClose", windowEvent(SDL_WINDOWEVENT_CLOSE), false, false, true, false, false,
         Pointer::Unchanged},
        {"Quit", plainEvent(SDL_QUIT), false, false, true, false, false, Pointer::Unchanged},
        {"Exposed", windowEvent(SDL_WINDOWEVENT_EXPOSED), false, false, false, false, true,
         Pointer::Unchanged},
        {"Resized", windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), false, false, false, false, true,
         Pointer::Unchanged},
        {"Restored", windowEvent(SDL_WINDOWEVENT_RESTORED), false, false, false, false, true,
         Pointer::Unchanged},
        {"FocusGained", windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), false, false, false, false,
         false, Pointer::Unchanged},
        {"MouseMotion", plainEvent(SDL_MOUSEMOTION), false, false, false, false, false,
         Pointer::Show},
        {"WakeUp", plainEvent(SDL_USEREVENT), false, false, false, false, false,
         Pointer::Unchanged},
    };
    for (const FlagCase& c : cases) {
        SdlEventTranslator translator;
        const Input input = translator.translate(c.event);
        EXPECT_EQ(input.keyPressed, c.keyPressed) << c.name;
        EXPECT_EQ(input.breakKey, c.breakKey) << c.name;
        EXPECT_EQ(input.closed, c.closed) << c.name;
        EXPECT_EQ(input.toggleFullScreen, c.toggleFullScreen) << c.name;
        EXPECT_EQ(input.redraw, c.redraw) << c.name;
        EXPECT_EQ(input.pointer, c.pointer) << c.name;
        // Only these rows must be without pairs; others, such as the arrow, do deliver one, which
        // the test of pairs covers.
        if (c.breakKey || c.toggleFullScreen) {
            EXPECT_EQ(input.pairCount, 0u) << c.name;
        }
    }
}

// The text that a break or a full-screen toggle would also type is not typed.
TEST(SdlEventTranslatorTest, TextOfAnAnsweredKeyIsNotTyped) {
    // One translator serves the whole sequence, since the point is what a key press leaves behind
    // for the next text event.
    SdlEventTranslator translator;
    translator.translate(keyDown(SDLK_c, KMOD_LCTRL));
    EXPECT_EQ(translator.translate(textInput("c")).pairCount, 0u);
    translator.translate(keyDown(SDLK_RETURN, KMOD_LALT));
    EXPECT_EQ(translator.translate(textInput("\r")).pairCount, 0u);
    // No key-up comes between, so the plain press itself must lift the suppression left by
    // Alt+Enter for "b" to type again.
    translator.translate(keyDown(SDLK_b));
    EXPECT_EQ(describe(pairsOf(translator.translate(textInput("b")))), describe({{'b', 0x30}}));
}
}  // namespace
