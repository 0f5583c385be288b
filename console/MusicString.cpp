/*
 * Interprets a music string in one left-to-right pass: each command either changes the caller's
 * settings or works out a pitch and a duration and hands them to the sink. All text is read
 * through peek and take, so blanks, semicolons and letter case are dealt with in one place.
 * Numbers are range-checked before a setting is assigned, and a note's accidental, length and dots
 * are read in that order before anything reaches the sink. Nothing is parsed ahead, so an error
 * leaves the earlier commands carried out.
 */
#include "console/MusicString.h"

#include <array>
#include <optional>

#include "console/ErrorCode.h"
#include "console/FatalError.h"

namespace {
// The twelve semitones of the top octave in whole hertz, C first; lower octaves are shifted down.
constexpr std::array<std::uint16_t, 12> TopOctaveHz = {4186, 4435, 4699, 4978, 5274, 5588,
                                                       5920, 6272, 6645, 7040, 7459, 7902};
constexpr unsigned TopOctave = 6;
constexpr unsigned SemitonesPerOctave = 12;

// Fast ticks of a whole note at a tempo of one quarter note a minute; a note of length n at tempo t
// lasts this / (t × n), counted at the nominal rate of the system clock's ticks.
constexpr std::uint32_t WholeNoteTicksAtTempoOne = 139'776;
constexpr std::uint32_t LongestDuration = 0xFFFF;

constexpr int MinTempo = 32;
constexpr int MaxTempo = 255;
constexpr int MinLength = 1;
constexpr int MaxLength = 64;
constexpr int MaxPauseLength = 64;
// 84, the B of the top octave, as seven octaves of twelve semitones are numbered from 1.
constexpr int MaxNoteNumber = static_cast<int>((TopOctave + 1) * SemitonesPerOctave);
// Five digits keep the value at 99,999 or less, so it cannot overflow an int before its range is
// checked.
constexpr int MaxDigits = 5;

constexpr char Space = ' ';
constexpr char Semicolon = ';';
constexpr char Dot = '.';
constexpr std::uint8_t FirstLowerCase = 0x61;
constexpr std::uint8_t FirstNonAscii = 0x80;
constexpr std::uint8_t CaseBit = 0x20;

// Semitone of each letter A..G played plain, sharp and flat; 0 where the pair is impossible.
struct LetterPitch {
    // Semitones count from 1 for C, which leaves 0 free to mark the impossible pairs.
    std::uint8_t plain, sharp, flat;
};
constexpr std::array<LetterPitch, 7> LetterPitches = {{
    {10, 11, 9},  // A
    {12, 0, 11},  // B
    {1, 2, 0},    // C
    {3, 4, 2},    // D
    {5, 0, 4},    // E
    {6, 7, 0},    // F
    {8, 9, 7},    // G
}};

[[noreturn]] void illegal() { FatalError::raise(ErrorCode::IllegalFunctionCall); }

bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Holds the caller's settings and sink by reference, so it must not outlive them, and each change
// shows at once to the commands that follow.
class Reader {
  public:
    Reader(std::string_view text, MusicSettings& settings, ToneSink& sink)
        : text_(text), settings_(settings), sink_(sink) {}

    void run() {
        while (std::optional<char> c = take()) command(*c);
    }

  private:
    // The next character that counts, upper-cased, without taking it; none at the end.
    std::optional<char> peek() {
        // Blanks and semicolons are skipped even inside a number, so "L1 6" sets the length 16.
        while (position_ < text_.size() &&
               (text_[position_] == Space || text_[position_] == Semicolon))
            ++position_;
        if (position_ == text_.size()) return std::nullopt;
        // Unsigned, because a plain char may be negative from 0x80 up and would fail the
        // comparisons below.
        auto code = static_cast<std::uint8_t>(text_[position_]);
        if (code >= FirstLowerCase && code < FirstNonAscii) code -= CaseBit;
        return static_cast<char>(code);
    }

    std::optional<char> take() {
        std::optional<char> c = peek();
        if (c) ++position_;
        return c;
    }

    void command(char c) {
        switch (c) {
            case 'A':
            case 'B':
            case 'C':
            case 'D':
            case 'E':
            case 'F':
            case 'G':
                return note(c);
            case 'N':
                return numberedNote();
            case 'O':
                // The range check comes before the assignment, so a number out of range leaves the
                // setting as it was; the limits also make the narrowing lossless.
                settings_.octave = static_cast<std::uint8_t>(number(0, TopOctave));
                return;
            case 'L':
                settings_.defaultLength = static_cast<std::uint8_t>(number(MinLength, MaxLength));
                return;
            case 'T':
                settings_.tempo = static_cast<std::uint8_t>(number(MinTempo, MaxTempo));
                return;
            case 'P':
                return pause();
            case 'M':
                return mode();
            default:
                illegal();
        }
    }

    // One to five digits (the caller has seen the first); a character after a fifth is an error.
    int digits() {
        int value = 0;
        for (int count = 1;; ++count) {
            value = value * 10 + (*take() - '0');
            std::optional<char> next = peek();
            if (count == MaxDigits) {
                if (next) illegal();
                return value;
            }
            if (!next || !isDigit(*next)) return value;
        }
    }

    // The number behind O, L, T, P or N, checked against its range.
    int number(int low, int high) {
        std::optional<char> c = peek();
        if (!c || isLetter(*c)) illegal();
        bool negative = false;
        while (c && (*c == '+' || *c == '-')) {
            // Signs accumulate: "--3" is 3, while "-3" fails every range used here.
            if (*c == '-') negative = !negative;
            take();
            c = peek();
        }
        if (!c) illegal();
        // Without a digit the value is 0 and the character stays unread, so "N." is a silence of
        // the default length with one dot.
        int value = isDigit(*c) ? digits() : 0;
        if (negative) value = -value;
        if (value < low || value > high) illegal();
        return value;
    }

    void note(char letter) {
        const LetterPitch& pitch = LetterPitches[letter - 'A'];
        std::uint8_t semitone = pitch.plain;
        if (std::optional<char> c = peek(); c && (*c == '#' || *c == '+' || *c == '-')) {
            take();
            semitone = *c == '-' ? pitch.flat : pitch.sharp;
            // Only an accidental can give 0 here, since every plain semitone is at least 1.
            if (semitone == 0) illegal();
        }
        unsigned length = settings_.defaultLength;
        if (std::optional<char> c = peek(); c && isDigit(*c)) {
            const int given = digits();
            if (given > MaxLength) illegal();
            // An explicit length of 0 means the default length, which also keeps a zero divisor
            // out of duration.
            if (given != 0) length = static_cast<unsigned>(given);
        }
        sound(MusicString::frequencyOf(settings_.octave, semitone), withDots(duration(length)));
    }

    void numberedNote() {
        const int n = number(0, MaxNoteNumber);
        const std::uint32_t d = withDots(duration(settings_.defaultLength));
        if (n == 0) return silence(d);
        // Numbers start at 1 for C of octave 0: 58 gives index 57, octave 4 and semitone 10, an A.
        const auto index = static_cast<unsigned>(n - 1);
        sound(MusicString::frequencyOf(index / SemitonesPerOctave, index % SemitonesPerOctave + 1),
              d);
    }

    void pause() {
        const int n = number(0, MaxPauseLength);
        // Returns before any dots are read, so a dot after "P0" reaches command and is an error.
        if (n == 0) return;
        silence(withDots(duration(static_cast<unsigned>(n))));
    }

    void mode() {
        std::optional<char> c = take();
        if (!c) illegal();
        switch (*c) {
            case 'L':
                settings_.articulation = Articulation::Legato;
                return;
            case 'S':
                settings_.articulation = Articulation::Staccato;
                return;
            case 'N':
                settings_.articulation = Articulation::Normal;
                return;
            case 'F':
                settings_.background = false;
                return;
            case 'B':
                settings_.background = true;
                return;
            default:
                illegal();
        }
    }

    std::uint32_t duration(unsigned length) const {
        // Whole ticks, rounded down: tempo 120 and length 4 give 139,776 / 480 = 291. The limits
        // of both settings keep the result between 8 and 4,368.
        return WholeNoteTicksAtTempoOne / (static_cast<std::uint32_t>(settings_.tempo) * length);
    }

    // Each dot lengthens the duration by half of what it was.
    std::uint32_t withDots(std::uint32_t d) {
        for (std::optional<char> c = peek(); c && *c == Dot; c = peek()) {
            take();
            d = d * 3 / 2;
            // Checked after each dot, so d * 3 cannot overflow and the later casts to 16 bits lose
            // nothing. From 4,368 ticks six dots reach 49,753 and a seventh fails.
            if (d > LongestDuration) illegal();
        }
        return d;
    }

    // A tone split into its sounding and silent shares by the articulation.
    void sound(std::uint16_t frequency, std::uint32_t d) {
        if (settings_.articulation == Articulation::Legato) {
            sink_.queueTone(frequency, static_cast<std::uint16_t>(d));
            return;
        }
        // The enum's value is the shift, so renumbering Articulation changes the split: staccato
        // is silent for a quarter of the duration, normal for an eighth.
        const auto shift = static_cast<unsigned>(settings_.articulation);
        const std::uint32_t silent = d >> shift;
        // Both shares round down, so a tick can be lost: 291 ticks played normal give 254 sounding
        // and 36 silent.
        std::uint32_t sounding = d * ((1u << shift) - 1) >> shift;
        if (sounding == 0) sounding = 1;
        sink_.queueTone(frequency, static_cast<std::uint16_t>(sounding));
        // The sink takes no duration of 0, so an empty silent share is not queued.
        if (silent != 0) silence(silent);
    }

    void silence(std::uint32_t d) { sink_.queueTone(0, static_cast<std::uint16_t>(d)); }

    std::string_view text_;
    std::size_t position_ = 0;
    MusicSettings& settings_;
    ToneSink& sink_;
};
}  // namespace

void MusicString::play(std::string_view text, MusicSettings& settings, ToneSink& sink) {
    Reader(text, settings, sink).run();
}

std::uint16_t MusicString::frequencyOf(unsigned octave, unsigned semitone) {
    // The semitone must be 1..12 and the octave at most 6; neither is checked here.
    const std::uint16_t top = TopOctaveHz[semitone - 1];
    const unsigned shift = TopOctave - octave;
    // The top octave needs no scaling, and shift - 1 below would wrap round for it.
    if (shift == 0) return top;
    // The last bit shifted out rounds to the nearest hertz: D of octave 4 is 4699 / 4 = 1174.75,
    // so 1174 becomes 1175.
    const auto roundUp = static_cast<std::uint16_t>((top >> (shift - 1)) & 1u);
    return static_cast<std::uint16_t>((top >> shift) + roundUp);
}
