/*
 * Feeds terminal input bytes to a KeyDecoder and checks the character and scan code pairs it
 * returns, and when it returns them. All times are made-up nanosecond values passed in by the
 * tests, so no test sleeps or reads a clock. The table tests run each byte string twice, once as a
 * single read and once byte by byte, against the same expected pairs. The timing and read tests
 * below them drive feed, next and deadlineNs directly, because they depend on exact arrival times
 * or on where a read ends.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "console/terminal/KeyDecoder.h"

namespace {
constexpr std::int64_t Start = 5'000'000'000;
constexpr std::int64_t Ms = 1'000'000;
// The tables take the delay from the decoder, so they follow a change of it; the timing tests
// spell out 25 ms and would fail.
constexpr std::int64_t Delay = KeyDecoder::EscapeDelayNs;

using Pairs = std::vector<KeyPair>;

// Every pair the decoder has by nowNs.
Pairs drain(KeyDecoder& decoder, std::int64_t nowNs) {
    // The first empty result ends the loop, so bytes still waiting for the rest of a sequence stay
    // in the decoder for a later call.
    Pairs pairs;
    while (std::optional<KeyPair> pair = decoder.next(nowNs)) pairs.push_back(*pair);
    return pairs;
}

// The bytes in one read, and everything that comes of them once the Escape delay has passed.
Pairs decodeInOneRead(const std::string& bytes) {
    KeyDecoder decoder;
    decoder.feed(bytes, Start);
    // Keys that are complete at once come out here; the second drain adds what only the passing of
    // time settles, such as a lone Escape. Appending in that order keeps the keys in typing order.
    Pairs pairs = drain(decoder, Start);
    for (const KeyPair& pair : drain(decoder, Start + Delay)) pairs.push_back(pair);
    return pairs;
}

// The same bytes one at a time, a millisecond apart, each read drained as the key source does.
Pairs decodeByteByByte(const std::string& bytes) {
    KeyDecoder decoder;
    Pairs pairs;
    std::int64_t now = Start;
    // Building the string by length keeps a NUL byte, which a C string would lose. The longest
    // table entry has 11 bytes, so its last byte comes 10 ms after its first, well inside the
    // delay; an entry long enough to take 25 ms could expire midway.
    for (char byte : bytes) {
        decoder.feed(std::string(1, byte), now);
        for (const KeyPair& pair : drain(decoder, now)) pairs.push_back(pair);
        now += Ms;
    }
    // The time is already 1 ms past the last byte, so adding the whole delay expires whatever is
    // still waiting.
    for (const KeyPair& pair : drain(decoder, now + Delay)) pairs.push_back(pair);
    return pairs;
}

// One row of a table. The name becomes part of the test's name, so GoogleTest needs it unique
// within its suite and made of letters, digits and underscores only. An empty list of pairs means
// that the bytes must give no key.
struct Case {
    const char* name;
    std::string bytes;
    Pairs expected;
};

// GoogleTest prints a failing parameter through this operator, which gives the case's name instead
// of a dump of the struct's memory.
std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

class KeyDecoderTable : public ::testing::TestWithParam<Case> {};

std::string caseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

// Each sequence of the table gives exactly its pairs, in one read and split into single bytes.
TEST_P(KeyDecoderTable, DecodesTheSameInOneReadAndSplit) {
    const Case& c = GetParam();
    EXPECT_EQ(decodeInOneRead(c.bytes), c.expected);
    EXPECT_EQ(decodeByteByByte(c.bytes), c.expected);
}

// A pair is the character code first and the scan code second. Keys that type no character have 0
// as their first part, so only the scan code tells them apart.
constexpr KeyPair Up{0, 0x48}, Down{0, 0x50}, Left{0, 0x4B}, Right{0, 0x4D};
constexpr KeyPair Home{0, 0x47}, End{0, 0x4F}, PageUp{0, 0x49}, PageDown{0, 0x51};
constexpr KeyPair Insert{0, 0x52}, Delete{0, 0x53};
constexpr KeyPair Escape{27, 0x01}, Enter{13, 0x1C}, Tab{9, 0x0F}, Backspace{8, 0x0E};
// Valid for n from 1 to 10: f(1) is 0x3B and f(10) is 0x3B + 9 = 0x44. F11 and F12 lie outside
// this run, so the table writes their codes out.
KeyPair f(int n) { return {0, static_cast<std::uint8_t>(0x3B + n - 1)}; }
// The shifted, Ctrl and Alt runs follow each other without a gap: shiftF(10) is 0x5D and ctrlF(1)
// is 0x5E. An n of 11 would therefore silently name a key of the next run.
KeyPair shiftF(int n) { return {0, static_cast<std::uint8_t>(0x54 + n - 1)}; }
KeyPair ctrlF(int n) { return {0, static_cast<std::uint8_t>(0x5E + n - 1)}; }
KeyPair altF(int n) { return {0, static_cast<std::uint8_t>(0x68 + n - 1)}; }
// The scan code belongs to the key, not the character, so it has to be given: 'a' and 'A' share
// 0x1E, and '1' and '!' share 0x02.
KeyPair ch(char c, std::uint8_t scan) { return {static_cast<std::uint8_t>(c), scan}; }

// A control byte keeps its own value and takes the scan code of its letter, so 0x0A is Ctrl+J with
// 0x24 and not Enter. In the last case \003 is octal because a hex escape would take the following
// b as another digit.
INSTANTIATE_TEST_SUITE_P(
    Characters, KeyDecoderTable,
    ::testing::Values(
        Case{"LowerA", "a", {ch('a', 0x1E)}}, Case{"UpperA", "A", {ch('A', 0x1E)}},
        Case{"Space", " ", {ch(' ', 0x39)}}, Case{"Digit1", "1", {ch('1', 0x02)}},
        Case{"Digit0", "0", {ch('0', 0x0B)}}, Case{"Exclamation", "!", {ch('!', 0x02)}},
        Case{"At", "@", {ch('@', 0x03)}}, Case{"Minus", "-", {ch('-', 0x0C)}},
        Case{"Plus", "+", {ch('+', 0x0D)}}, Case{"Q", "q", {ch('q', 0x10)}},
        Case{"P", "p", {ch('p', 0x19)}}, Case{"OpenBracket", "[", {ch('[', 0x1A)}},
        Case{"CloseBrace", "}", {ch('}', 0x1B)}}, Case{"L", "l", {ch('l', 0x26)}},
        Case{"Colon", ":", {ch(':', 0x27)}}, Case{"Quote", "'", {ch('\'', 0x28)}},
        Case{"Tilde", "~", {ch('~', 0x29)}}, Case{"Backslash", "\\", {ch('\\', 0x2B)}},
        Case{"Z", "z", {ch('z', 0x2C)}}, Case{"M", "M", {ch('M', 0x32)}},
        Case{"Comma", ",", {ch(',', 0x33)}}, Case{"Greater", ">", {ch('>', 0x34)}},
        Case{"Question", "?", {ch('?', 0x35)}}, Case{"EnterKey", "\r", {Enter}},
        Case{"TabKey", "\t", {Tab}}, Case{"Delete7F", "\x7f", {Backspace}},
        Case{"Backspace08", "\x08", {Backspace}}, Case{"EscapeKey", "\x1b", {Escape}},
        Case{"CtrlA", "\x01", {ch('\x01', 0x1E)}}, Case{"CtrlJ", "\x0a", {ch('\x0a', 0x24)}},
        Case{"CtrlZ", "\x1a", {ch('\x1a', 0x2C)}}, Case{"CtrlCIsNoKey", "\x03", {}},
        Case{"NulIsNoKey", std::string(1, '\0'), {}},
        Case{"CtrlCBetweenKeys", "a\003b", {ch('a', 0x1E), ch('b', 0x30)}}),
    caseName);

// The modifier parameter is 1 plus a sum of Shift 1, Alt 2 and Ctrl 4, so 5 is Ctrl and 3 is Alt.
// Shift alone gives the plain cursor key. Two Escapes before a bracket mean Alt with that key, so
// the second must not release the first as a key of its own.
INSTANTIATE_TEST_SUITE_P(
    CursorAndEditingKeys, KeyDecoderTable,
    ::testing::Values(
        Case{"CsiUp", "\x1b[A", {Up}}, Case{"CsiDown", "\x1b[B", {Down}},
        Case{"CsiRight", "\x1b[C", {Right}}, Case{"CsiLeft", "\x1b[D", {Left}},
        Case{"Ss3Up", "\x1bOA", {Up}}, Case{"Ss3Down", "\x1bOB", {Down}},
        Case{"Ss3Right", "\x1bOC", {Right}}, Case{"Ss3Left", "\x1bOD", {Left}},
        Case{"Home1Tilde", "\x1b[1~", {Home}}, Case{"HomeCsiH", "\x1b[H", {Home}},
        Case{"HomeSs3H", "\x1bOH", {Home}}, Case{"HomeRxvt", "\x1b[7~", {Home}},
        Case{"End4Tilde", "\x1b[4~", {End}}, Case{"EndCsiF", "\x1b[F", {End}},
        Case{"EndSs3F", "\x1bOF", {End}}, Case{"EndRxvt", "\x1b[8~", {End}},
        Case{"PageUpKey", "\x1b[5~", {PageUp}}, Case{"PageDownKey", "\x1b[6~", {PageDown}},
        Case{"InsertKey", "\x1b[2~", {Insert}}, Case{"DeleteKey", "\x1b[3~", {Delete}},
        Case{"ShiftUpIsUp", "\x1b[1;2A", {Up}}, Case{"CtrlUp", "\x1b[1;5A", {{0, 0x8D}}},
        Case{"AltLeft", "\x1b[1;3D", {{0, 0x9B}}}, Case{"CtrlRight", "\x1b[1;5C", {{0, 0x74}}},
        Case{"CtrlDelete", "\x1b[3;5~", {{0, 0x93}}}, Case{"AltPageUp", "\x1b[5;3~", {{0, 0x99}}},
        Case{"RxvtShiftUp", "\x1b[a", {Up}}, Case{"RxvtShiftHome", "\x1b[7$", {Home}},
        Case{"RxvtCtrlLeft", "\x1bOd", {{0, 0x73}}},
        Case{"EscapePrefixAltUp", "\x1b\x1b[A", {{0, 0x98}}},
        Case{"ShiftTab", "\x1b[Z", {{0, 0x0F}}}),
    caseName);

// The numbers before the tilde have gaps: F5 is 15 but F6 is 17, and F10 is 21 but F11 is 23. With
// several modifiers Alt wins over Ctrl and Ctrl over Shift: 7 is 1 + 2 + 4 and gives Alt, 6 is 1 +
// 1 + 4 and gives Ctrl. After a doubled bracket, A is F1 and not the up arrow.
INSTANTIATE_TEST_SUITE_P(
    FunctionKeys, KeyDecoderTable,
    ::testing::Values(
        Case{"XtermF1", "\x1bOP", {f(1)}}, Case{"XtermF2", "\x1bOQ", {f(2)}},
        Case{"XtermF3", "\x1bOR", {f(3)}}, Case{"XtermF4", "\x1bOS", {f(4)}},
        Case{"XtermF5", "\x1b[15~", {f(5)}}, Case{"XtermF6", "\x1b[17~", {f(6)}},
        Case{"XtermF7", "\x1b[18~", {f(7)}}, Case{"XtermF8", "\x1b[19~", {f(8)}},
        Case{"XtermF9", "\x1b[20~", {f(9)}}, Case{"XtermF10", "\x1b[21~", {f(10)}},
        Case{"LinuxF1", "\x1b[[A", {f(1)}}, Case{"LinuxF2", "\x1b[[B", {f(2)}},
        Case{"LinuxF3", "\x1b[[C", {f(3)}}, Case{"LinuxF4", "\x1b[[D", {f(4)}},
        Case{"LinuxF5", "\x1b[[E", {f(5)}}, Case{"Vt220F1", "\x1b[11~", {f(1)}},
        Case{"Vt220F2", "\x1b[12~", {f(2)}}, Case{"Vt220F3", "\x1b[13~", {f(3)}},
        Case{"Vt220F4", "\x1b[14~", {f(4)}}, Case{"F11", "\x1b[23~", {{0, 0x85}}},
        Case{"F12", "\x1b[24~", {{0, 0x86}}}, Case{"ShiftF1", "\x1b[1;2P", {shiftF(1)}},
        Case{"CtrlF1", "\x1b[1;5P", {ctrlF(1)}}, Case{"AltF1", "\x1b[1;3P", {altF(1)}},
        Case{"ShiftF2Ss3", "\x1bO2Q", {shiftF(2)}}, Case{"CtrlF5", "\x1b[15;5~", {ctrlF(5)}},
        Case{"ShiftF10", "\x1b[21;2~", {shiftF(10)}}, Case{"CtrlF10", "\x1b[21;5~", {ctrlF(10)}},
        Case{"AltF10", "\x1b[21;3~", {altF(10)}}, Case{"AltOverCtrl", "\x1b[1;7P", {altF(1)}},
        Case{"CtrlOverShift", "\x1b[1;6P", {ctrlF(1)}},
        Case{"LinuxShiftF3", "\x1b[25~", {shiftF(3)}},
        Case{"LinuxShiftF10", "\x1b[34~", {shiftF(10)}}, Case{"RxvtCtrlF1", "\x1b[11^", {ctrlF(1)}},
        Case{"RxvtCtrlShiftF1", "\x1b[11@", {ctrlF(1)}},
        Case{"RxvtShiftF3", "\x1b[13$", {shiftF(3)}}, Case{"ShiftF11", "\x1b[23;2~", {{0, 0x87}}},
        Case{"CtrlF12", "\x1b[24;5~", {{0, 0x8A}}}, Case{"AltF12", "\x1b[24;3~", {{0, 0x8C}}},
        Case{"EscapePrefixAltF1", "\x1b\x1bOP", {altF(1)}}),
    caseName);

// Escape and O may start a function key or be Alt+O, and become Alt+O when nothing fitting
// follows. A UTF-8 character becomes its code page 437 code with scan code 0: E2 95 9A is U+255A,
// code 0xC8. The heart's code would be 0x03, the same as Ctrl+C, so it gives no key. Malformed
// bytes vanish, but the plain character after them survives.
INSTANTIATE_TEST_SUITE_P(
    AltAndUtf8, KeyDecoderTable,
    ::testing::Values(
        Case{"AltA", "\033a", {{0, 0x1E}}}, Case{"AltShiftX", "\x1bX", {{0, 0x2D}}},
        Case{"AltOAlone", "\x1bO", {{0, 0x18}}},
        Case{"AltOThenEnter", "\x1bO\r", {{0, 0x18}, Enter}},
        Case{"TwoEscapes", "\x1b\x1b", {Escape, Escape}},
        Case{"EscapeThenAltA", "\033\033a", {Escape, {0, 0x1E}}},
        Case{"EAcute", "\xc3\xa9", {{0x82, 0}}}, Case{"Delta", "\xce\xb4", {{0xEB, 0}}},
        Case{"BoxCorner", "\xe2\x95\x9a", {{0xC8, 0}}}, Case{"Smiley", "\xe2\x98\xba", {{0x01, 0}}},
        Case{"NoBreakSpace", "\xc2\xa0", {{0xFF, 0}}}, Case{"EuroHasNoCode", "\xe2\x82\xac", {}},
        Case{"HeartWouldPoseAsBreak", "\xe2\x99\xa5", {}},
        Case{"FourByteHasNoCode", "\xf0\x9f\x98\x80", {}},
        Case{"StrayContinuation", "\200a", {ch('a', 0x1E)}},
        Case{"LeadWithoutContinuation", "\xc3(", {ch('(', 0x0A)}},
        Case{"OverlongForm", "\xc0\xaf", {}}, Case{"Surrogate", "\xed\xa0\x80", {}}),
    caseName);

// The x after most sequences shows that the drop stops exactly at the sequence's end: losing the x
// or gaining a key before it fails the case. After a private marker the dollar sign does not end
// the sequence, or the y would come out as a key. An Escape or control byte inside a sequence
// abandons it and still counts itself.
INSTANTIATE_TEST_SUITE_P(
    UnknownSequencesDroppedWhole, KeyDecoderTable,
    ::testing::Values(Case{"PasteStart", "\x1b[200~x", {ch('x', 0x2D)}},
                      Case{"UnknownTilde", "\x1b[99~x", {ch('x', 0x2D)}},
                      Case{"SgrMouse", "\x1b[<0;10;5Mx", {ch('x', 0x2D)}},
                      Case{"DeviceAttributes", "\x1b[?1;2cx", {ch('x', 0x2D)}},
                      Case{"ThreeParameters", "\x1b[27;5;13~x", {ch('x', 0x2D)}},
                      Case{"UnknownLetter", "\x1b[1;5Xx", {ch('x', 0x2D)}},
                      Case{"ModifierTooLarge", "\x1b[1;99Ax", {ch('x', 0x2D)}},
                      Case{"CursorReport", "\x1b[12;40Rx", {ch('x', 0x2D)}},
                      Case{"Intermediate", "\x1b[1 qx", {ch('x', 0x2D)}},
                      Case{"DollarAfterPrivateMarker", "\x1b[?1$yx", {ch('x', 0x2D)}},
                      Case{"UnknownSs3", "\x1bOzx", {ch('x', 0x2D)}},
                      Case{"UnknownLinux", "\x1b[[Zx", {ch('x', 0x2D)}},
                      Case{"AltCtrlA", "\x1b\x01x", {ch('x', 0x2D)}},
                      Case{"AltBackspace", "\x1b\x7fx", {ch('x', 0x2D)}},
                      Case{"AltDigit", "\0331x", {ch('x', 0x2D)}},
                      Case{"AltEAcute", "\x1b\xc3\xa9x", {ch('x', 0x2D)}},
                      Case{"CutShortByEscape", "\x1b[1\x1b[B", {Down}},
                      Case{"CutShortByControl", "\x1b[5\r", {Enter}},
                      Case{"LoneCsiTimesOut", "\x1b[", {}},
                      Case{"PartialParametersTimeOut", "\x1b[1;5", {}},
                      Case{"PartialUtf8TimesOut", "\xe2\x95", {}}),
    caseName);

// A lone Escape is nothing 24 ms after it arrived and the Escape key at 25 ms; the deadline says
// so.
TEST(KeyDecoderTiming, LoneEscapeBecomesEscapeAfterTheDelay) {
    KeyDecoder decoder;
    decoder.feed("\x1b", Start);
    EXPECT_EQ(decoder.next(Start), std::nullopt);
    // Written as 25 ms rather than as Delay, so that a changed constant is noticed here.
    EXPECT_EQ(decoder.deadlineNs(), Start + 25 * Ms);
    EXPECT_EQ(decoder.next(Start + 24 * Ms), std::nullopt);
    // The deadline itself counts as expired, so a caller that wakes exactly then gets its key.
    EXPECT_EQ(decoder.next(Start + 25 * Ms), Escape);
    EXPECT_EQ(decoder.deadlineNs(), std::nullopt);
    EXPECT_EQ(decoder.next(Start + 25 * Ms), std::nullopt);
}

// The rest of a sequence that arrives within the delay completes it: no Escape comes first.
TEST(KeyDecoderTiming, SequenceCompletedWithinTheDelayDecodes) {
    KeyDecoder decoder;
    decoder.feed("\x1b", Start);
    EXPECT_EQ(decoder.next(Start + 10 * Ms), std::nullopt);
    decoder.feed("[1;5", Start + 20 * Ms);
    EXPECT_EQ(decoder.next(Start + 24 * Ms), std::nullopt);
    decoder.feed("P", Start + 24 * Ms);
    // The last byte came at 24 ms, so the sequence was complete in time; asking only at 60 ms does
    // not undo that.
    EXPECT_EQ(drain(decoder, Start + 60 * Ms), Pairs{ctrlF(1)});
}

// The delay counts from the Escape's arrival, not from when the decoder is asked: a byte that
// came after the delay follows an Escape key, even when no one asked in between.
TEST(KeyDecoderTiming, ByteAfterTheDelayFollowsAnEscapeKey) {
    KeyDecoder decoder;
    decoder.feed("\x1b", Start);
    decoder.feed("a", Start + 30 * Ms);
    // Had the two bytes been joined, the result would be the single pair for Alt+A, {0, 0x1E}.
    EXPECT_EQ(drain(decoder, Start + 30 * Ms), (Pairs{Escape, ch('a', 0x1E)}));
}

// Each of two Escapes that arrived apart waits its own delay.
TEST(KeyDecoderTiming, EachEscapeWaitsFromItsOwnArrival) {
    KeyDecoder decoder;
    decoder.feed("\x1b", Start);
    decoder.feed("\x1b", Start + 10 * Ms);
    EXPECT_EQ(drain(decoder, Start + 25 * Ms), Pairs{Escape});
    // The first Escape is gone, so the deadline moves on to the second one's: 10 + 25 = 35 ms.
    EXPECT_EQ(decoder.deadlineNs(), Start + 35 * Ms);
    EXPECT_EQ(drain(decoder, Start + 34 * Ms), Pairs{});
    EXPECT_EQ(drain(decoder, Start + 35 * Ms), Pairs{Escape});
}

// An unfinished sequence that times out is dropped whole: no Escape, no stray characters.
TEST(KeyDecoderTiming, UnfinishedSequenceIsDroppedWhole) {
    KeyDecoder decoder;
    decoder.feed("\x1b[2", Start);
    EXPECT_EQ(drain(decoder, Start + 24 * Ms), Pairs{});
    EXPECT_EQ(drain(decoder, Start + 25 * Ms), Pairs{});
    // No deadline is left, so the bytes are really discarded and not just held back.
    EXPECT_EQ(decoder.deadlineNs(), std::nullopt);
}

// Complete keys leave no deadline; only bytes that wait for more of a sequence set one.
TEST(KeyDecoderTiming, DeadlineOnlyWhileBytesWait) {
    KeyDecoder decoder;
    decoder.feed("ab\x1b[A", Start);
    // Nothing has been taken out yet, so finished keys still waiting to be read do not count as
    // waiting bytes.
    EXPECT_EQ(decoder.deadlineNs(), std::nullopt);
    decoder.feed("\x1b[1", Start + 3 * Ms);
    EXPECT_EQ(decoder.deadlineNs(), Start + 3 * Ms + Delay);
}

// Several keys in one read all come out, oldest first, one per call.
TEST(KeyDecoderReads, SeveralKeysInOneRead) {
    KeyDecoder decoder;
    decoder.feed("a\x1b[Ab\x1bOP\r\xc3\xa9\x1b[21~", Start);
    EXPECT_EQ(decoder.next(Start), ch('a', 0x1E));
    EXPECT_EQ(drain(decoder, Start), (Pairs{Up, ch('b', 0x30), f(1), Enter, {0x82, 0}, f(10)}));
}

// A sequence split anywhere across reads decodes as in one read, its parts arriving apart.
TEST(KeyDecoderReads, SplitAtEveryPoint) {
    const std::string bytes = "x\x1b[1;5Ay\xe2\x95\x9a\x1b[[Cz";
    const Pairs whole = decodeInOneRead(bytes);
    // A wrong baseline would make every comparison below meaningless, so the test stops here.
    ASSERT_EQ(whole,
              (Pairs{ch('x', 0x2D), {0, 0x8D}, ch('y', 0x15), {0xC8, 0}, f(3), ch('z', 0x2C)}));
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        KeyDecoder decoder;
        decoder.feed(bytes.substr(0, cut), Start);
        // At 20 ms the first part has not expired, so a cut just after an Escape must give nothing
        // for it yet; a key released here would show up as an extra pair.
        Pairs pairs = drain(decoder, Start + 20 * Ms);
        decoder.feed(bytes.substr(cut), Start + 20 * Ms);
        for (const KeyPair& pair : drain(decoder, Start + 20 * Ms + Delay)) pairs.push_back(pair);
        EXPECT_EQ(pairs, whole);
    }
}

// An over-long sequence is dropped with all of its tail, even a tail that comes in a later read.
TEST(KeyDecoderReads, OverlongSequenceIsDroppedWithItsTail) {
    // Twice the limit, so that half of the digits already exceed it once the two opening bytes are
    // added.
    const std::string digits(2 * KeyDecoder::MaxSequenceBytes, '1');
    EXPECT_EQ(decodeInOneRead("\x1b[" + digits + "~x"), Pairs{ch('x', 0x2D)});

    KeyDecoder decoder;
    decoder.feed("\x1b[" + digits.substr(0, KeyDecoder::MaxSequenceBytes), Start);
    // The sequence is already given up, so nothing waits for a timeout; the decoder must still
    // remember to skip its tail, or the digits of the next read would come out as keys.
    EXPECT_EQ(decoder.deadlineNs(), std::nullopt);
    decoder.feed(digits.substr(KeyDecoder::MaxSequenceBytes) + ";5~x", Start + Ms);
    EXPECT_EQ(drain(decoder, Start + Ms), Pairs{ch('x', 0x2D)});
}
}  // namespace
