#pragma once
// Drives a music player tick by tick through a silent output and lists what sounded: each entry
// with its divisor and the number of fast ticks it lasted.
#include <cstdint>
#include <ostream>
#include <vector>

#include "console/MusicPlayer.h"
#include "console/host/null/SilentToneOutput.h"

struct Sounded {
    std::uint16_t divisor = 0;
    std::uint32_t ticks = 0;
    friend bool operator==(const Sounded&, const Sounded&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Sounded& s) {
        return out << "{" << s.divisor << ", " << s.ticks << "}";
    }
};

// Ticks until the player is idle (at most `limit` ticks). A new entry shows as a `remaining` that
// is not one less than before the tick.
inline std::vector<Sounded> soundUntilIdle(MusicPlayer& player, SilentToneOutput& output,
                                           std::uint64_t limit = 1'000'000) {
    std::vector<Sounded> sounded;
    MusicPlayer::Status status = player.status();
    if (!status.sounding) return sounded;
    sounded.push_back({status.divisor, 0});
    for (std::uint64_t i = 0; i < limit && status.sounding; ++i) {
        const std::uint16_t before = status.remaining;
        output.tick();
        ++sounded.back().ticks;
        status = player.status();
        if (status.sounding && status.remaining + 1 != before)
            sounded.push_back({status.divisor, 0});
    }
    return sounded;
}
