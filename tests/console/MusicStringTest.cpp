#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "console/MusicString.h"
#include "tests/support/FatalCatcher.h"

namespace {
struct Tone {
    std::uint16_t frequency;
    std::uint16_t duration;
    friend bool operator==(const Tone&, const Tone&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Tone& t) {
        return out << "{" << t.frequency << " Hz, " << t.duration << "}";
    }
};
using Tones = std::vector<Tone>;

class RecordingSink final : public ToneSink {
  public:
    void queueTone(std::uint16_t frequency, std::uint16_t duration) override {
        tones.push_back({frequency, duration});
    }
    Tones tones;
};

// Plays each string from the start-up settings.
class MusicStringTest : public ::testing::Test {
  protected:
    Tones play(const std::string& text) {
        sink.tones.clear();
        settings = MusicSettings{};
        MusicString::play(text, settings, sink);
        return sink.tones;
    }

    FatalCatcher unexpectedFatal;  // an error where none is expected fails the test, not the run
    MusicSettings settings;
    RecordingSink sink;
};

// Durations at the start-up tempo of 120: a quarter note lasts 291 fast ticks.
constexpr std::uint16_t Quarter = 291;

// Strings of nothing but blanks, or of settings alone, queue nothing and touch no other setting.
TEST_F(MusicStringTest, BlankAndSettingOnlyStringsQueueNothing) {
    struct Case {
        std::string text;
        MusicSettings after;
    };
    MusicSettings background;
    background.background = true;
    MusicSettings slow;
    slow.tempo = 32;
    slow.octave = 0;
    slow.defaultLength = 64;
    slow.articulation = Articulation::Staccato;
    const std::vector<Case> cases = {
        {"", MusicSettings{}}, {"    ", MusicSettings{}},   {" ; ;;", MusicSettings{}},
        {"MB", background},    {"mb", background},          {"MBMF", MusicSettings{}},
        {"t32o0l64ms", slow},  {"T3 2;O 0 L6 4 M S", slow}, {"MBMF  MB", background},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_TRUE(play(c.text).empty());
        EXPECT_EQ(settings, c.after);
    }
}

// Pitches come from the top octave's table shifted down with halves rounded up, and every spelling
// of the same note gives the same tone.
TEST_F(MusicStringTest, NotesSoundTheirTablePitch) {
    struct Case {
        std::string text;
        std::uint16_t frequency;
    };
    const std::vector<Case> cases = {
        {"O0C", 65}, {"O2A", 440},  {"C", 1047},  {"O4c", 1047}, {"O6B", 7902},
        {"O0G", 98}, {"O0A", 110},  {"O0B", 123}, {"O1C", 131},  {"O1D", 147},
        {"N1", 65},  {"N84", 7902}, {"N34", 440}, {"N49", 1047},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(play("ML" + c.text), (Tones{{c.frequency, Quarter}}));
    }
    const std::vector<std::pair<std::string, std::string>> sameNotes = {
        {"D-", "C#"}, {"D-", "C+"}, {"A-", "G#"},   {"E-", "D#"},
        {"G-", "F+"}, {"B-", "A#"}, {"N13", "O1C"}, {"N2", "O0C#"},
    };
    for (const auto& [one, other] : sameNotes) {
        SCOPED_TRACE(testing::Message() << one << " and " << other);
        const Tones first = play("ML" + one);
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(first, play("ML" + other));
        if (one.front() != 'N') {
            EXPECT_NE(first, play("ML" + one.substr(0, 1)));
        }
    }
}

// Durations follow floor(139,776 / (tempo × length)), lengthened by half per dot, and are split by
// the articulation; silences are one entry whatever the articulation.
TEST_F(MusicStringTest, DurationsAndArticulation) {
    struct Case {
        std::string text;
        Tones tones;
    };
    const std::vector<Case> cases = {
        {"T120L4C", {{1047, 254}, {0, 36}}},  // normal: one tick lost to rounding
        {"MST120C", {{1047, 218}, {0, 72}}},  // staccato
        {"MLT80O0L4G", {{98, 436}}},          // legato: no silence at all
        {"MLT80O0G8", {{98, 218}}},
        {"MLT255C64", {{1047, 8}}},     // the shortest note
        {"MLC0", {{1047, Quarter}}},    // length 0 is the default length
        {"MLL8C4", {{1047, Quarter}}},  // a note's own length counts for it alone
        {"MLC4 8", {{1047, 24}}},       // digits join across spaces
        {"MLC.", {{1047, 436}}},
        {"MLC. .", {{1047, 654}}},
        {"MLT32L1C......", {{1047, 49753}}},  // six dots on the longest note
        {"N0", {{0, Quarter}}},
        {"MSN0.", {{0, 436}}},
        {"MSP4", {{0, Quarter}}},
        {"P8.", {{0, 217}}},
        {"P0", {}},
        {"MLN1L8N1", {{65, Quarter}, {65, 145}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(play(c.text), c.tones);
    }
}

// Numbers take signs and spaces and at most five digits.
TEST_F(MusicStringTest, NumbersTakeSignsSpacesAndFiveDigits) {
    struct Case {
        std::string text;
        int tempo;
        int octave;
    };
    const std::vector<Case> cases = {
        {"T1 20", 120, 4},  {"T+200", 200, 4}, {"O--3", 120, 3},    {"T00255", 255, 4},
        {"T+-+-99", 99, 4}, {"O6", 120, 6},    {"T255   ", 255, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(play(c.text).empty());
        EXPECT_EQ(settings.tempo, c.tempo);
        EXPECT_EQ(settings.octave, c.octave);
    }
    // A sign without digits reads as 0: O-C is octave 0 and then a C.
    EXPECT_EQ(play("MLO-C"), (Tones{{65, Quarter}}));
    EXPECT_EQ(settings.octave, 0);
    EXPECT_EQ(play("L64").size(), 0u);
    EXPECT_EQ(settings.defaultLength, 64);
}

// Every malformed command is "Illegal function call"; what came before it has taken effect.
TEST_F(MusicStringTest, ErrorsKeepWhatCameBefore) {
    struct Case {
        std::string text;
        Tones before;
    };
    const std::vector<Case> cases = {
        {"C-", {}},
        {"F-", {}},
        {"E#", {}},
        {"E+", {}},
        {"B#", {}},
        {"B+", {}},
        {"O7", {}},
        {"T31", {}},
        {"L0", {}},
        {"L65", {}},
        {"N85", {}},
        {"P65", {}},
        {"C65", {}},
        {"N-1", {}},
        {"P0.", {}},
        {"T", {}},
        {"TC", {}},
        {"T+", {}},
        {"T.", {}},
        {"O-", {}},
        {"M", {}},
        {"MX", {}},
        {"H", {}},
        {"X", {}},
        {"O=", {}},
        {"T000120", {}},
        {"T00120C", {}},
        {"T00120.", {}},
        {"MLT32L1C.......", {}},
        {"\xE3", {}},
        {std::string(1, '\0'), {}},
        {"MLCD?", {{1047, Quarter}, {1175, Quarter}}},
        {"MLC\xC3", {{1047, Quarter}}},
        {"MLCT999C", {{1047, Quarter}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        sink.tones.clear();
        EXPECT_FATAL(play(c.text), ErrorCode::IllegalFunctionCall);
        EXPECT_EQ(sink.tones, c.before);
    }
    sink.tones.clear();
    EXPECT_FATAL(play("T200 O2 X"), ErrorCode::IllegalFunctionCall);
    EXPECT_EQ(settings.tempo, 200);
    EXPECT_EQ(settings.octave, 2);
}

// The settings a string leaves are the ones the next string starts from.
TEST_F(MusicStringTest, SettingsLastFromStringToString) {
    MusicString::play("MLT80O0L8", settings, sink);
    MusicString::play("G", settings, sink);
    MusicString::play("MN", settings, sink);
    MusicString::play("G", settings, sink);
    EXPECT_EQ(sink.tones, (Tones{{98, 218}, {98, 190}, {0, 27}}));
}
}  // namespace
