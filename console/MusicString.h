#pragma once
// Reads a music string in the note notation, left to right, and carries out its commands: it
// changes the settings and hands each tone and silence, with its duration in fast ticks, to a sink.
// What the sink does with them (queueing, sounding) is the music player's.
#include <cstdint>
#include <string_view>

// Staccato and normal notes end in a silence of their duration shifted right by the code; legato
// notes have none.
enum class Articulation : std::uint8_t { Legato = 1, Staccato = 2, Normal = 3 };

// The settings that the notation changes; they last from one string to the next.
struct MusicSettings {
    std::uint8_t tempo = 120;  // quarter notes a minute
    std::uint8_t octave = 4;
    std::uint8_t defaultLength = 4;  // 1 whole, 2 half, 4 quarter, ...
    Articulation articulation = Articulation::Normal;
    bool background = false;

    friend bool operator==(const MusicSettings&, const MusicSettings&) = default;
};

class ToneSink {
  public:
    virtual ~ToneSink() = default;
    // A tone of `frequency` Hz, or a silence for 0, lasting `duration` fast ticks (1..65,535).
    virtual void queueTone(std::uint16_t frequency, std::uint16_t duration) = 0;
};

class MusicString {
  public:
    // Carries out every command of `text` in order; every error is "Illegal function call", the
    // commands before it keeping their effect on `settings` and `sink`.
    static void play(std::string_view text, MusicSettings& settings, ToneSink& sink);
    // The frequency of a semitone (1 C .. 12 B) of an octave (0..6), as the notation computes it.
    static std::uint16_t frequencyOf(unsigned octave, unsigned semitone);
};
