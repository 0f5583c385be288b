#include "console/host/HostSignalState.h"

#include "console/host/SoleInstance.h"

namespace {
// The signal handlers take no context: this is how they find the signals' state.
std::atomic<HostSignalState*> liveState{nullptr};

void noWake() noexcept {}
void noRestore() noexcept {}
}  // namespace

HostSignalState::HostSignalState(SignalTerminalHooks hooks) noexcept : terminal(hooks) {
    if (terminal.wake == nullptr) terminal.wake = &noWake;
    if (terminal.restore == nullptr) terminal.restore = &noRestore;
    SoleInstance::claim(liveState, this, "HostSignals");
}

HostSignalState::~HostSignalState() { SoleInstance::release(liveState, this); }

HostSignalState* HostSignalState::live() noexcept { return liveState.load(); }
