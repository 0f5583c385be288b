#include "console/host/null/NullHost.h"

#include "console/FrameSchedule.h"
#include "console/Units.h"

namespace {
// The wait of a poll that finds no key lasts one frame of the text mode.
constexpr std::int64_t FrameNs = NanosecondsPerSecond / FrameSchedule::FramesPerSecond;
}  // namespace

NullHost::NullHost(ProcessHost& process, Signals& signals)
    : console(Console::Ports{presentation, keys, tone, clock, process, signals, files, timeOfDay}) {
    keys.onIdle([this] { clock.advanceNs(FrameNs); });
}
