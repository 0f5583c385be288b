// Reads a recording of the music (32-bit float samples, one channel, 48 kHz: SDL's disk driver
// writes them so, and `sox rec.wav -t f32 -c 1 -r 48000 rec.raw` makes them of any recording) and
// lists what sounded: every run of sound between silences, cut where its pitch changes. Given the
// music strings that were played, in order, it sets each piece beside the entry it should be and
// prints the error of its length.
//
//   note_lengths FILE [MUSIC-STRING ...]
//
// A silence is a run of exact zeros at least MinSilenceSamples long; a tone that starts from
// silence starts at the middle of its rising edge, which is a zero sample, so a piece begins one
// sample before its first sound. A change of pitch inside a run (legato) is found from the wave's
// edges and placed from their phase to about a sample; a piece bounded by silences is exact to the
// sample.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/MusicString.h"
#include "console/ToneOutput.h"

namespace {
constexpr double SampleRate = 48'000.0;
constexpr std::size_t MinSilenceSamples = 48;  // 1 ms
// Half periods this far apart (as a share) are two pitches; within SteadyTolerance, one.
constexpr double PitchTolerance = 0.03;
constexpr double SteadyTolerance = 0.005;
constexpr double MsPerFastTick = 1e3 * TimerClocksPerFastTick / TimerClockHz;

struct Piece {
    std::size_t start = 0;
    std::size_t end = 0;
    double hz = 0.0;
    bool bySilence = true;  // both edges are silences, so exact to the sample
    std::size_t run = 0;    // the run of sound between silences it belongs to
};

// A piece expected from the strings: tones of one frequency with nothing between them sound as
// one, and a silence ends a piece.
struct Expected {
    std::uint16_t frequency = 0;
    std::uint32_t ticks = 0;
    std::size_t run = 0;
};

class ExpectedPieces final : public ToneSink {
  public:
    void queueTone(std::uint16_t frequency, std::uint16_t duration) override {
        if (frequency == 0) {
            pause();
            return;
        }
        if (joinable_ && all.back().frequency == frequency) {
            all.back().ticks += duration;
        } else {
            if (!joinable_) ++runs;
            all.push_back({frequency, duration, runs - 1});
        }
        joinable_ = true;
    }
    // What follows comes after a silence.
    void pause() { joinable_ = false; }

    std::vector<Expected> all;
    std::size_t runs = 0;

  private:
    bool joinable_ = false;
};

std::vector<float> readSamples(const char* path) {
    std::vector<float> samples;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return samples;
    float buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, sizeof(float), 4096, file)) > 0)
        samples.insert(samples.end(), buffer, buffer + n);
    std::fclose(file);
    return samples;
}

// The middles of the wave's edges in [start, end), to a fraction of a sample: where it crosses
// zero.
std::vector<double> edgesOf(const std::vector<float>& s, std::size_t start, std::size_t end) {
    std::vector<double> edges;
    for (std::size_t i = start + 1; i < end; ++i) {
        const float a = s[i - 1];
        const float b = s[i];
        if ((a < 0.0f && b >= 0.0f) || (a > 0.0f && b <= 0.0f))
            edges.push_back(static_cast<double>(i - 1) + a / (a - b));
    }
    return edges;
}

// The mean of the half periods edges[from + 1] - edges[from] .. over `count` of them, or 0 when
// they do not agree.
double steadyHalfPeriod(const std::vector<double>& edges, std::size_t from, std::size_t count) {
    double sum = 0.0;
    double low = 1e300;
    double high = 0.0;
    for (std::size_t k = from; k < from + count; ++k) {
        const double h = edges[k + 1] - edges[k];
        sum += h;
        low = std::min(low, h);
        high = std::max(high, h);
    }
    const double mean = sum / static_cast<double>(count);
    return high - low > SteadyTolerance * mean ? 0.0 : mean;
}

// Splits one run of sound where the wave's half period changes for good. The wave keeps its phase
// across a change at sample c: from the edge before c to the edge after it, the phase moves half a
// period, (c - before) / p1 + (after - c) / p2 = 1/2, which places c to a fraction of a sample.
void splitByPitch(const std::vector<float>& s, std::size_t start, std::size_t end, std::size_t run,
                  std::vector<Piece>& pieces) {
    constexpr std::size_t Steady = 4;
    const std::vector<double> edges = edgesOf(s, start, end);
    const std::size_t first = pieces.size();
    double pieceStart = static_cast<double>(start);
    double half = 0.0;
    std::size_t j = Steady;
    for (; j + Steady + 1 < edges.size(); ++j) {
        const double before = steadyHalfPeriod(edges, j - Steady, Steady);
        const double after = steadyHalfPeriod(edges, j + 1, Steady);
        if (before == 0.0 || after == 0.0 || std::fabs(after - before) <= PitchTolerance * before)
            continue;
        const double p1 = 2.0 * before;
        const double p2 = 2.0 * after;
        const double change =
            edges[j] + (0.5 - (edges[j + 1] - edges[j]) / p2) / (1.0 / p1 - 1.0 / p2);
        pieces.push_back({static_cast<std::size_t>(std::lround(pieceStart)),
                          static_cast<std::size_t>(std::lround(change)), SampleRate / p1, false,
                          run});
        pieceStart = change;
        half = after;
        j += Steady;
    }
    if (half == 0.0 && edges.size() > 2)
        half = (edges.back() - edges.front()) / static_cast<double>(edges.size() - 1);
    pieces.push_back({static_cast<std::size_t>(std::lround(pieceStart)), end,
                      half == 0.0 ? 0.0 : SampleRate / (2.0 * half), false, run});
    if (pieces.size() == first + 1) pieces.back().bySilence = true;
}

std::vector<Piece> findPieces(const std::vector<float>& s) {
    std::vector<Piece> pieces;
    std::size_t i = 0;
    std::size_t runs = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == 0.0f) ++i;
        if (i == s.size()) break;
        const std::size_t start = i == 0 ? 0 : i - 1;
        std::size_t lastSound = i;
        std::size_t zeros = 0;
        for (; i < s.size(); ++i) {
            if (s[i] != 0.0f) {
                lastSound = i;
                zeros = 0;
            } else if (++zeros >= MinSilenceSamples) {
                break;
            }
        }
        splitByPitch(s, start, lastSound + 1, runs++, pieces);
    }
    return pieces;
}

double ms(double samples) { return samples * 1e3 / SampleRate; }
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: note_lengths FILE [MUSIC-STRING ...]\n");
        return 2;
    }
    const std::vector<float> samples = readSamples(argv[1]);
    if (samples.empty()) {
        std::fprintf(stderr, "note_lengths: no samples in %s\n", argv[1]);
        return 1;
    }
    ExpectedPieces expected;
    MusicSettings settings;
    for (int a = 2; a < argc; ++a) {
        MusicString::play(argv[a], settings, expected);
        expected.pause();
    }
    const std::vector<Piece> pieces = findPieces(samples);

    std::printf("%zu samples (%.3f s), %zu pieces of sound, %zu expected\n", samples.size(),
                ms(static_cast<double>(samples.size())) / 1e3, pieces.size(), expected.all.size());
    std::printf("%4s %11s %10s %9s %10s %9s  %s\n", "#", "start ms", "length ms", "Hz", "expect ms",
                "error ms", "edges");
    double worstExact = 0.0;
    double worstPitch = 0.0;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Piece& p = pieces[k];
        const double lengthMs = ms(static_cast<double>(p.end - p.start));
        std::printf("%4zu %11.3f %10.3f %9.1f", k + 1, ms(static_cast<double>(p.start)), lengthMs,
                    p.hz);
        if (k < expected.all.size()) {
            const double expectMs = expected.all[k].ticks * MsPerFastTick;
            const double error = lengthMs - expectMs;
            std::printf(" %10.3f %+9.3f", expectMs, error);
            double& worst = p.bySilence ? worstExact : worstPitch;
            worst = std::max(worst, std::fabs(error));
        } else {
            std::printf(" %10s %9s", "-", "-");
        }
        std::printf("  %s\n", p.bySilence ? "silences" : "pitch change");
    }
    std::printf("worst error: %.3f ms between silences, %.3f ms at a change of pitch\n", worstExact,
                worstPitch);

    // Each run of sound between silences as a whole: exact to the sample, however it is cut.
    std::printf("\n%4s %7s %11s %10s %10s %9s\n", "run", "pieces", "start ms", "length ms",
                "expect ms", "error ms");
    double worstRun = 0.0;
    for (std::size_t r = 0; !pieces.empty() && r <= pieces.back().run; ++r) {
        std::size_t start = 0;
        std::size_t end = 0;
        std::size_t count = 0;
        for (const Piece& p : pieces) {
            if (p.run != r) continue;
            if (count++ == 0) start = p.start;
            end = p.end;
        }
        std::uint64_t ticks = 0;
        for (const Expected& e : expected.all)
            if (e.run == r) ticks += e.ticks;
        const double lengthMs = ms(static_cast<double>(end - start));
        std::printf("%4zu %7zu %11.3f %10.3f", r + 1, count, ms(static_cast<double>(start)),
                    lengthMs);
        if (r < expected.runs) {
            const double expectMs = static_cast<double>(ticks) * MsPerFastTick;
            std::printf(" %10.3f %+9.3f\n", expectMs, lengthMs - expectMs);
            worstRun = std::max(worstRun, std::fabs(lengthMs - expectMs));
        } else {
            std::printf(" %10s %9s\n", "-", "-");
        }
    }
    std::printf("worst error of a run: %.3f ms\n", worstRun);
    return pieces.size() == expected.all.size() || expected.all.empty() ? 0 : 1;
}
