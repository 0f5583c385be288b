/*
 * Wires the null backends to one console and makes each idle poll present before time moves on.
 */
#include "console/host/null/NullHost.h"

#include "console/Units.h"

namespace {
// Whole nanoseconds: 1,000,000,000 / 70 gives 14,285,714.
constexpr std::int64_t FrameNs = NanosecondsPerSecond / NullHost::FramesPerSecond;
}  // namespace

NullHost::NullHost(ProcessHost& process, Signals& signals)
    : console(Console::Ports{presentation, keys, tone, clock, process, signals, files, timeOfDay}) {
    presentation.attach(console.screen);
    keys.onIdle([this] {
        presentation.present();
        clock.advanceNs(FrameNs);
    });
}
