/*
 * Stands between a byte-stream terminal and the page. Output bytes are discarded: each write()
 * just presents the grid, and does nothing until showOn() has been called. Input waits in the
 * page's wait, then drains the queued key events and joins the bytes bytesOf() gives for each.
 * That translation tries keys with fixed sequences first, then function keys, then Ctrl with a
 * letter, and last the typed character.
 */
#include "console/host/web/interim/TerminalBridge.h"

#include <array>

#include "console/Presentation.h"
#include "console/host/web/WebKeyEvent.h"
#include "console/host/web/WebPage.h"
#include "console/host/web/WebWait.h"

namespace {
// USB HID usages of the keys with sequences of their own.
constexpr std::int32_t UsageA = 0x04;
constexpr std::int32_t UsageZ = 0x1D;
constexpr std::int32_t UsageEnter = 0x28;
constexpr std::int32_t UsageEscape = 0x29;
constexpr std::int32_t UsageBackspace = 0x2A;
constexpr std::int32_t UsageTab = 0x2B;
// F1 to F12 are consecutive, 0x3A to 0x45, as A to Z are; bytesOf() relies on it for its range
// tests and for computing an index or a letter.
constexpr std::int32_t UsageF1 = 0x3A;
constexpr std::int32_t UsageF12 = 0x45;
constexpr std::int32_t UsageInsert = 0x49;
constexpr std::int32_t UsageHome = 0x4A;
constexpr std::int32_t UsagePageUp = 0x4B;
constexpr std::int32_t UsageDelete = 0x4C;
constexpr std::int32_t UsageEnd = 0x4D;
constexpr std::int32_t UsagePageDown = 0x4E;
constexpr std::int32_t UsageRight = 0x4F;
constexpr std::int32_t UsageLeft = 0x50;
constexpr std::int32_t UsageDown = 0x51;
constexpr std::int32_t UsageUp = 0x52;
constexpr std::int32_t UsageKeypadEnter = 0x58;

constexpr char Escape = '\x1b';
const std::string Csi{"\x1b["};
const std::string Ss3{"\x1bO"};
// Keeps the low five bits of a letter, which turns 'c', 0x63, into 0x03.
constexpr char ControlMask = 0x1F;
constexpr char Delete = 0x7F;

// xterm's modifier parameter: 1 plus Shift 1, Alt 2, Ctrl 4.
int modifierParameter(std::int32_t modifiers) {
    // Ctrl with Shift gives 1 + 1 + 4 = 6; no modifier gives 1, which controlSequence() leaves
    // out.
    return 1 + ((modifiers & WebKeyEvent::Shift) != 0 ? 1 : 0) +
           ((modifiers & WebKeyEvent::Alt) != 0 ? 2 : 0) +
           ((modifiers & WebKeyEvent::Ctrl) != 0 ? 4 : 0);
}

// CSI [1;m] final, or CSI number [;m] ~ when number is not 0.
std::string controlSequence(int number, char final, int modifier) {
    // Number 0 with final A gives ESC [ A, and with modifier 5 ESC [ 1;5 A: the 1 holds the first
    // place so that the modifier stands second. Number 3 with modifier 5 gives ESC [ 3;5 ~.
    std::string out = Csi;
    if (number != 0) out += std::to_string(number);
    if (modifier != 1) out += (number != 0 ? ";" : "1;") + std::to_string(modifier);
    return out + final;
}

// The lead byte tells the length and each further byte carries six bits: 0x20AC becomes 0xE2 0x82
// 0xAC. bytesOf() passes positive code points only.
std::string utf8(std::int32_t codePoint) {
    std::string out;
    const auto c = static_cast<std::uint32_t>(codePoint);
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// F5 to F12 as xterm numbers them.
constexpr std::array<int, 8> UpperFunctionNumbers{15, 17, 18, 19, 20, 21, 23, 24};
constexpr std::array<char, 4> LowerFunctionFinals{'P', 'Q', 'R', 'S'};
}  // namespace

TerminalBridge::TerminalBridge(WebWait& wait) : wait_(wait) {}

void TerminalBridge::write(std::string_view) {
    if (presentation_ != nullptr) presentation_->present();
}

std::string TerminalBridge::readInput(std::int64_t deadlineNs) {
    // The wait also ends at the deadline or on a break, and the result is then empty unless keys
    // are queued. Keys already queued are returned without yielding to the browser.
    wait_.until(deadlineNs, [] { return WebPage::keyWaiting(); });
    std::string bytes;
    WebKeyEvent event;
    while (WebPage::takeKey(event)) bytes += bytesOf(event);
    return bytes;
}

std::string TerminalBridge::bytesOf(const WebKeyEvent& event) {
    // A release is still taken from the queue, so readInput() can return nothing before its
    // deadline when only releases were waiting.
    if (event.pressed == 0) return {};
    const int modifier = modifierParameter(event.modifiers);
    const bool ctrl = (event.modifiers & WebKeyEvent::Ctrl) != 0;
    const bool alt = (event.modifiers & WebKeyEvent::Alt) != 0;
    const bool shift = (event.modifiers & WebKeyEvent::Shift) != 0;
    switch (event.usage) {
        case UsageUp:
            return controlSequence(0, 'A', modifier);
        case UsageDown:
            return controlSequence(0, 'B', modifier);
        case UsageRight:
            return controlSequence(0, 'C', modifier);
        case UsageLeft:
            return controlSequence(0, 'D', modifier);
        case UsageHome:
            return controlSequence(0, 'H', modifier);
        case UsageEnd:
            return controlSequence(0, 'F', modifier);
        case UsageInsert:
            return controlSequence(2, '~', modifier);
        case UsageDelete:
            return controlSequence(3, '~', modifier);
        case UsagePageUp:
            return controlSequence(5, '~', modifier);
        case UsagePageDown:
            return controlSequence(6, '~', modifier);
        case UsageEnter:
        case UsageKeypadEnter:
            // Modifiers are dropped for Enter, Escape and Backspace; Tab heeds Shift alone,
            // sending the back-tab sequence ESC [ Z.
            return "\r";
        case UsageEscape:
            return std::string(1, Escape);
        case UsageTab:
            return shift ? Csi + "Z" : "\t";
        case UsageBackspace:
            return std::string(1, Delete);
        default:
            break;
    }
    if (event.usage >= UsageF1 && event.usage <= UsageF12) {
        const int index = event.usage - UsageF1;
        // F1 alone is ESC O P, but Ctrl with F1 is ESC [ 1;5 P, because the short form has no
        // place for a modifier.
        if (index < 4) {
            return modifier == 1 ? Ss3 + LowerFunctionFinals[index]
                                 : controlSequence(0, LowerFunctionFinals[index], modifier);
        }
        // F5 has index 4 and takes the first number, 15; F12 has index 11 and takes the last, 24.
        return controlSequence(UpperFunctionNumbers[index - 4], '~', modifier);
    }
    const bool letterKey = event.usage >= UsageA && event.usage <= UsageZ;
    // Worked out from the key's usage, so it needs no code point and must come before the test for
    // one: usage 0x06 gives 'c' and so 0x03. With Alt held too, the typed character is sent below
    // instead, without an Escape prefix.
    if (ctrl && !alt && letterKey) {
        return std::string(1, static_cast<char>(('a' + event.usage - UsageA) & ControlMask));
    }
    if (event.codePoint <= 0) return {};
    // Alt alone puts Escape before the character, so Alt with x sends ESC x.
    if (alt && !ctrl) return Escape + utf8(event.codePoint);
    return utf8(event.codePoint);
}
