#pragma once
// The tone generator and the fast tick on the host. The output sounds the tone that its source (the
// music player) shows in its ToneState, a square wave of TimerClockHz / divisor Hz, and while that
// state says sounding it calls the source's onTick every TimerClocksPerFastTick timer clocks from
// its own thread. What to play, and when to stop, is the source's business.
#include <cstdint>
#include <string>

#include "console/TimerRates.h"

// The divisor of a silence: the generator stays on, far above hearing.
inline constexpr std::uint16_t SilenceDivisor = 2;

// What the tone generator and the tick are doing, as the source last left them.
struct ToneState {
    // The fast tick runs and the tone generator is on the loudspeaker.
    bool sounding = false;
    // Of TimerClockHz; meaningful while sounding.
    std::uint16_t divisor = 0;
    // Steps at every start of the player, where the tick's period begins anew.
    std::uint8_t startSerial = 0;

    friend bool operator==(const ToneState&, const ToneState&) = default;
};

// The player as an output sees it. Both operations are called from the output's tick thread and
// touch only atomics.
class ToneSource {
  public:
    virtual ~ToneSource() = default;
    // One fast tick.
    virtual void onTick() noexcept = 0;
    virtual ToneState toneState() const noexcept = 0;
};

class ToneOutput {
  public:
    // A host closes its sound device (or the page its audio context) once it has been silent this
    // long, so that an idle game keeps no audio thread awake; the next tone opens it again.
    static constexpr std::int64_t CloseAfterSilenceNs = 2'000'000'000;

    virtual ~ToneOutput() = default;
    // Connects the source to sound and tick (nullptr disconnects); once it returns, no tick of an
    // earlier source is under way. Program's thread.
    virtual void connect(ToneSource* source) = 0;
    // The source's state changed outside its tick (a start or a stop). Any thread;
    // async-signal-safe in the host output.
    virtual void toneChanged() noexcept = 0;
    // Steps whenever a tick has been delivered or toneChanged was called.
    virtual std::uint32_t changeCount() const noexcept = 0;
    // Blocks the program's thread until changeCount() differs from seen, or a short while at most.
    virtual void awaitChange(std::uint32_t seen) = 0;
    // Closes the host's sound device and all that the sound system holds open, returning once
    // they are closed (before the program is replaced or ends); a source still sounding keeps its
    // ticks, unheard, and its next start opens the device again. Program's thread.
    virtual void closeDevice() = 0;
    // Why the tone cannot be heard, in a few words for the player (the sound library missing, no
    // sound device), once the output has found that out; empty while it is heard, before it has
    // tried, and where silence is what was asked for. Program's thread.
    virtual std::string silenceReason() const { return {}; }
};
