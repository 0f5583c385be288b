#include "console/terminal/KeyDecoder.h"

#include "console/Cp437.h"
#include "console/PcKeyboard.h"
#include "console/terminal/KeySequenceTable.h"

namespace {
constexpr char Escape = 0x1B;
constexpr char ControlSequenceIntroducer = '[';
constexpr char SingleShift = 'O';
constexpr char LinuxFunctionKey = '[';

constexpr std::uint8_t FirstNonAscii = 0x80;

// Byte classes inside a sequence: parameters, intermediates, the final byte.
constexpr std::uint8_t IntermediateFirst = 0x20;
constexpr std::uint8_t ParameterFirst = 0x30;
constexpr std::uint8_t ParameterLast = 0x3F;
constexpr std::uint8_t FinalFirst = 0x40;
constexpr std::uint8_t FinalLast = 0x7E;

bool isFinal(std::uint8_t b) { return b >= FinalFirst && b <= FinalLast; }
bool isParameter(std::uint8_t b) { return b >= ParameterFirst && b <= ParameterLast; }
bool isSequenceBody(std::uint8_t b) { return b >= IntermediateFirst && b <= ParameterLast; }

// What one decoding step found at a position: a key, bytes to drop, or the start of something
// whose end has not arrived.
struct Step {
    enum class Kind : std::uint8_t { Key, Drop, Incomplete };
    Kind kind = Kind::Incomplete;
    std::size_t length = 0;
    KeyPair pair{};
    bool skipTail = false;  // an over-long sequence: what follows of it is dropped too

    static Step key(KeyPair pair, std::size_t length) { return {Kind::Key, length, pair, false}; }
    static Step drop(std::size_t length, bool skipTail = false) {
        return {Kind::Drop, length, {}, skipTail};
    }
    static Step incomplete() { return {}; }
    static Step keyOrDrop(std::optional<KeyPair> pair, std::size_t length) {
        return pair ? key(*pair, length) : drop(length);
    }
    Step longerBy(std::size_t prefix) const {
        Step longer = *this;
        if (kind != Kind::Incomplete) longer.length += prefix;
        return longer;
    }
};

// Escape and O alone (the rest never came, or what follows is no sequence) are Alt+O.
constexpr std::size_t AltOLength = 2;
KeyPair altO() { return *KeySequenceTable::altWith(SingleShift); }

// The UTF-8 lead bytes: how many continuation bytes follow, and the range of the first of them,
// which rules out overlong forms and surrogates.
struct Utf8Lead {
    int continuations;
    std::uint8_t secondMin;
    std::uint8_t secondMax;
    char32_t bits;
};
constexpr std::uint8_t ContinuationMin = 0x80;
constexpr std::uint8_t ContinuationMax = 0xBF;
constexpr int ContinuationBits = 6;
constexpr std::uint8_t ContinuationMask = 0x3F;

std::optional<Utf8Lead> utf8Lead(std::uint8_t b) {
    if (b >= 0xC2 && b <= 0xDF) return Utf8Lead{1, ContinuationMin, ContinuationMax, b & 0x1Fu};
    if (b == 0xE0) return Utf8Lead{2, 0xA0, ContinuationMax, b & 0x0Fu};
    if (b == 0xED) return Utf8Lead{2, ContinuationMin, 0x9F, b & 0x0Fu};
    if (b >= 0xE1 && b <= 0xEF) return Utf8Lead{2, ContinuationMin, ContinuationMax, b & 0x0Fu};
    if (b == 0xF0) return Utf8Lead{3, 0x90, ContinuationMax, b & 0x07u};
    if (b == 0xF4) return Utf8Lead{3, ContinuationMin, 0x8F, b & 0x07u};
    if (b >= 0xF1 && b <= 0xF3) return Utf8Lead{3, ContinuationMin, ContinuationMax, b & 0x07u};
    return std::nullopt;
}

std::uint8_t byteAt(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]);
}

// rxvt ends its shifted keys with '$', an intermediate byte by the standard; after plain numeric
// parameters it is taken as the final byte.
constexpr char RxvtShiftFinal = '$';

bool isPlainParameter(std::uint8_t b) { return (b >= '0' && b <= '9') || b == ';'; }

enum class Introducer : std::uint8_t { ControlSequence, SingleShiftThree };

// Finds the final byte of the sequence that starts at `at` and hands its body and final byte to
// the table. The body of a control sequence may hold parameters and intermediates; that of a
// single shift, parameters only.
Step sequenceStep(std::string_view bytes, std::size_t at, Introducer introducer, bool alt) {
    const bool control = introducer == Introducer::ControlSequence;
    const std::size_t bodyAt = at + 2;
    bool plain = true;
    for (std::size_t i = bodyAt;; ++i) {
        if (i - at >= KeyDecoder::MaxSequenceBytes) return Step::drop(i - at, true);
        if (i == bytes.size()) return Step::incomplete();
        const std::uint8_t b = byteAt(bytes, i);
        const bool final = isFinal(b) || (control && plain && b == RxvtShiftFinal);
        if (!final && (control ? isSequenceBody(b) : isParameter(b))) {
            plain = plain && isPlainParameter(b);
            continue;
        }
        // A byte that cannot stand in a sequence cuts it short; that byte is decoded anew.
        if (!final) return Step::drop(i - at);
        const std::string_view body = bytes.substr(bodyAt, i - bodyAt);
        const auto finalByte = static_cast<char>(b);
        return Step::keyOrDrop(control ? KeySequenceTable::controlSequence(body, finalByte, alt)
                                       : KeySequenceTable::singleShift(body, finalByte, alt),
                               i - at + 1);
    }
}

Step controlSequenceStep(std::string_view bytes, std::size_t at, bool alt) {
    const std::size_t bodyAt = at + 2;
    if (bodyAt == bytes.size()) return Step::incomplete();
    if (bytes[bodyAt] == LinuxFunctionKey) {
        constexpr std::size_t Length = 4;
        if (bodyAt + 1 == bytes.size()) return Step::incomplete();
        const std::uint8_t final = byteAt(bytes, bodyAt + 1);
        if (!isSequenceBody(final) && !isFinal(final)) return Step::drop(Length - 1);
        return Step::keyOrDrop(KeySequenceTable::linuxFunctionKey(static_cast<char>(final), alt),
                               Length);
    }
    return sequenceStep(bytes, at, Introducer::ControlSequence, alt);
}

Step singleShiftStep(std::string_view bytes, std::size_t at, bool alt) {
    const std::size_t bodyAt = at + 2;
    if (bodyAt == bytes.size()) return Step::incomplete();
    const std::uint8_t first = byteAt(bytes, bodyAt);
    if (!isParameter(first) && !isFinal(first)) {
        // No sequence: the byte after Escape and O is a key of its own.
        return alt ? Step::drop(AltOLength) : Step::key(altO(), AltOLength);
    }
    return sequenceStep(bytes, at, Introducer::SingleShiftThree, alt);
}

Step utf8Step(std::string_view bytes, std::size_t at) {
    const std::optional<Utf8Lead> lead = utf8Lead(byteAt(bytes, at));
    if (!lead) return Step::drop(1);
    char32_t codePoint = lead->bits;
    for (int k = 1; k <= lead->continuations; ++k) {
        if (at + k == bytes.size()) return Step::incomplete();
        const std::uint8_t b = byteAt(bytes, at + k);
        const std::uint8_t min = k == 1 ? lead->secondMin : ContinuationMin;
        const std::uint8_t max = k == 1 ? lead->secondMax : ContinuationMax;
        if (b < min || b > max) return Step::drop(static_cast<std::size_t>(k));
        codePoint = (codePoint << ContinuationBits) | (b & ContinuationMask);
    }
    const std::size_t length = static_cast<std::size_t>(lead->continuations) + 1;
    const std::optional<std::uint8_t> code = Cp437::fromGlyph(codePoint);
    if (!code) return Step::drop(length);
    return Step::keyOrDrop(PcKeyboard::character(*code), length);
}

Step step(std::string_view bytes, std::size_t at);

Step escapeStep(std::string_view bytes, std::size_t at) {
    if (at + 1 == bytes.size()) return Step::incomplete();
    const char next = bytes[at + 1];
    if (next == ControlSequenceIntroducer) return controlSequenceStep(bytes, at, false);
    if (next == SingleShift) return singleShiftStep(bytes, at, false);
    if (next == Escape) {
        // A second Escape before a sequence is Alt with that key (rxvt); before anything else the
        // first Escape is the Escape key.
        if (at + 2 == bytes.size()) return Step::incomplete();
        const char third = bytes[at + 2];
        if (third == ControlSequenceIntroducer) {
            return controlSequenceStep(bytes, at + 1, true).longerBy(1);
        }
        if (third == SingleShift) return singleShiftStep(bytes, at + 1, true).longerBy(1);
        return Step::key(PcKeyboard::Escape, 1);
    }
    if (const std::optional<KeyPair> alt = KeySequenceTable::altWith(byteAt(bytes, at + 1))) {
        return Step::key(*alt, 2);
    }
    // Alt with a key that has no Alt pair: the Escape goes with that key's bytes.
    const Step inner = step(bytes, at + 1);
    if (inner.kind == Step::Kind::Incomplete) return inner;
    return Step::drop(inner.length + 1, inner.skipTail);
}

Step step(std::string_view bytes, std::size_t at) {
    const std::uint8_t b = byteAt(bytes, at);
    if (b == Escape) return escapeStep(bytes, at);
    if (b >= FirstNonAscii) return utf8Step(bytes, at);
    return Step::keyOrDrop(KeySequenceTable::singleByte(b), 1);
}

// What waiting bytes amount to once their delay has run out: Escape alone is the Escape key (and
// so is the first of two), Escape and O are Alt+O, anything else unfinished is dropped.
Step timedOutStep(std::string_view bytes) {
    if (bytes[0] == Escape) {
        if (bytes.size() == 1) return Step::key(PcKeyboard::Escape, 1);
        if (bytes.size() == 2 && bytes[1] == Escape) {
            return Step::key(PcKeyboard::Escape, 1);
        }
        if (bytes.size() == AltOLength && bytes[1] == SingleShift) {
            return Step::key(altO(), AltOLength);
        }
    }
    return Step::drop(bytes.size());
}
}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::int64_t nowNs) {
    settleExpired(nowNs);
    if (skippingTail_ && nowNs - skipSinceNs_ >= EscapeDelayNs) skippingTail_ = false;
    waiting_.append(bytes);
    arrivedNs_.insert(arrivedNs_.end(), bytes.size(), nowNs);
    decodeWaiting();
}

std::optional<KeyPair> KeyDecoder::next(std::int64_t nowNs) {
    settleExpired(nowNs);
    if (decoded_.empty()) return std::nullopt;
    const KeyPair pair = decoded_.front();
    decoded_.pop_front();
    return pair;
}

std::optional<std::int64_t> KeyDecoder::deadlineNs() const {
    if (waiting_.empty()) return std::nullopt;
    return arrivedNs_.front() + EscapeDelayNs;
}

void KeyDecoder::decodeWaiting() {
    std::size_t at = 0;
    while (at < waiting_.size()) {
        if (skippingTail_) {
            const std::uint8_t b = byteAt(waiting_, at);
            if (isSequenceBody(b) || isFinal(b)) {
                ++at;
                skippingTail_ = !isFinal(b);
                continue;
            }
            skippingTail_ = false;
        }
        const Step found = step(waiting_, at);
        if (found.kind == Step::Kind::Incomplete) break;
        if (found.kind == Step::Kind::Key) decoded_.push_back(found.pair);
        if (found.skipTail) {
            skippingTail_ = true;
            skipSinceNs_ = arrivedNs_[at];
        }
        at += found.length;
    }
    consume(at);
}

void KeyDecoder::settleExpired(std::int64_t nowNs) {
    while (!waiting_.empty() && nowNs - arrivedNs_.front() >= EscapeDelayNs) {
        const Step settled = timedOutStep(waiting_);
        if (settled.kind == Step::Kind::Key) decoded_.push_back(settled.pair);
        consume(settled.length);
        decodeWaiting();
    }
}

void KeyDecoder::consume(std::size_t count) {
    waiting_.erase(0, count);
    arrivedNs_.erase(arrivedNs_.begin(), arrivedNs_.begin() + static_cast<std::ptrdiff_t>(count));
}
