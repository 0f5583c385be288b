/*
 * Joins the two sides of the sound: calls about the source and its changes go to feed_, those
 * about the device to control_, which is built on that same feed.
 */
#include "console/host/sdl/SdlToneOutput.h"

#include "console/Units.h"
#include "console/host/sdl/SdlControlThread.h"
#include "console/sound/ToneRenderer.h"

namespace {
// A wait of the program's thread looks again after this, whatever happened.
constexpr std::int64_t ProgramWaitLimitNs = 50'000'000;
}  // namespace

SdlToneOutput::SdlToneOutput(const MonotonicClock& clock)
    : control_(std::make_unique<SdlControlThread>(feed_, clock)) {}

// Members are destroyed in reverse order of declaration, so control_ goes before the feed_ it was
// given.
SdlToneOutput::~SdlToneOutput() = default;

void SdlToneOutput::connect(ToneSource* source) { feed_.connect(source); }

void SdlToneOutput::toneChanged() noexcept { feed_.toneChanged(); }

std::uint32_t SdlToneOutput::changeCount() const noexcept { return feed_.changes.value(); }

void SdlToneOutput::awaitChange(std::uint32_t seen) {
    // The wait is bounded at 50 ms, so a return does not prove a change; the caller has to compare
    // changeCount() again.
    feed_.changes.wait(seen, ProgramWaitLimitNs);
}

void SdlToneOutput::closeDevice() { control_->closeDevice(); }

std::string SdlToneOutput::silenceReason() const { return control_->silenceReason(); }

std::int64_t SdlToneOutput::tickTimeNs() const noexcept {
    const ToneRenderer* renderer = feed_.tickingRenderer();
    return renderer == nullptr ? 0 : renderer->tickTimeNs();
}

std::int64_t SdlToneOutput::tickStreamNs() const noexcept {
    const ToneRenderer* renderer = feed_.tickingRenderer();
    if (renderer == nullptr) return 0;
    // Multiplying before dividing keeps the fraction of a second: sample 24000 at 48000 Hz gives
    // 500,000,000 ns.
    return static_cast<std::int64_t>(renderer->tickSample() * NanosecondsPerSecond /
                                     renderer->sampleRate());
}

std::uint64_t SdlToneOutput::underruns() const noexcept { return feed_.underruns(); }

std::string SdlToneOutput::driverName() const { return control_->driverName(); }
