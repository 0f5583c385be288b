#include "console/host/sdl/SdlControlThread.h"

#include "console/MonotonicClock.h"
#include "console/ToneOutput.h"
#include "console/host/sdl/CloseOnExecScope.h"
#include "console/host/sdl/SdlAudioDevice.h"
#include "console/host/sdl/SdlLibrary.h"
#include "console/host/sdl/SignalsHeld.h"
#include "console/host/sdl/ToneFeed.h"

namespace {
// A device left idle this long is closed, so that an idle game wakes no audio thread.
constexpr std::int64_t CloseAfterIdleNs = ToneOutput::CloseAfterSilenceNs;
}  // namespace

SdlControlThread::SdlControlThread(ToneFeed& feed, const MonotonicClock& clock)
    : feed_(feed), clock_(clock) {
    const SignalsHeld held;
    thread_ = std::thread([this] { run(); });
}

SdlControlThread::~SdlControlThread() {
    quitting_.store(true, std::memory_order_seq_cst);
    feed_.control.step();
    thread_.join();
}

void SdlControlThread::closeDevice() {
    const std::uint32_t request = closeRequests_.fetch_add(1, std::memory_order_seq_cst) + 1;
    feed_.control.step();
    for (;;) {
        const std::uint32_t done = closesDone_.value();
        if (static_cast<std::int32_t>(done - request) >= 0) return;
        closesDone_.wait(done, Never);
    }
}

std::string SdlControlThread::driverName() const {
    std::lock_guard lock(driverMutex_);
    return driver_;
}

std::string SdlControlThread::silenceReason() const {
    std::lock_guard lock(driverMutex_);
    return silence_;
}

void SdlControlThread::run() {
    const SdlLibrary* sdl = nullptr;
    if (waitForFirstTone()) {
        {
            const CloseOnExecScope closeOnExec;
            sdl = SdlLibrary::load();
        }
        if (sdl != nullptr) {
            device_ = std::make_unique<SdlAudioDevice>(*sdl, feed_, clock_);
        } else {
            publishSilence(SdlLibrary::LoadFailure);
        }
        while (!quitting_.load(std::memory_order_seq_cst)) {
            const std::uint32_t seen = feed_.control.value();
            std::int64_t timeoutNs = Never;
            look(timeoutNs);
            feed_.control.wait(seen, timeoutNs);
        }
    }
    fallback_.reset();
    device_.reset();
    // What SDL keeps for this thread (its error text) ends with it: SDL frees that by itself only
    // when it is quit on this thread, which it is not while the window is still up.
    if (sdl != nullptr) sdl->tlsCleanup();
    // Nothing is open any more: a close asked for meanwhile is done.
    closesDone_.set(closeRequests_.load(std::memory_order_seq_cst));
}

// Nothing of SDL is touched before the first tone.
bool SdlControlThread::waitForFirstTone() {
    for (;;) {
        const std::uint32_t seen = feed_.control.value();
        if (quitting_.load(std::memory_order_seq_cst)) return false;
        answerCloseRequests();
        if (feed_.sounding()) return true;
        feed_.control.wait(seen, Never);
    }
}

// One look at the source, bringing the device in line with it; sets how long the thread may
// sleep before it must look again.
void SdlControlThread::look(std::int64_t& timeoutNs) {
    answerCloseRequests();
    feed_.rearmIdleReport();
    const ToneState state = feed_.state();
    const bool sounding = state.sounding;
    if (!sounding || state.startSerial != heldSerial_) heldClosed_ = false;
    // A new start looks for a device again.
    if (!sounding || state.startSerial != fallbackSerial_) fallback_.reset();
    const std::int64_t now = clock_.nowNs();
    const bool open = device_ != nullptr && device_->isOpen();
    if (sounding) {
        idleSinceNs_ = Never;
        if (!open && !heldClosed_ && !fallback_ && device_ != nullptr) {
            device_->open();
            publishDriver();
        }
        if (device_ != nullptr && device_->isOpen()) {
            device_->setPaused(false);
            return;
        }
        // No device at all: the ticks come from the monotonic clock.
        if (!fallback_) {
            fallback_.emplace(feed_);
            fallbackSerial_ = state.startSerial;
        }
        fallback_->tick(now);
        timeoutNs = FallbackTicker::PeriodNs;
        return;
    }
    if (!open) return;
    if (!device_->paused()) {
        device_->setPaused(true);
        idleSinceNs_ = now;
    }
    if (device_->keepsFile()) return;
    if (idleSinceNs_ == Never) idleSinceNs_ = now;
    if (now - idleSinceNs_ >= CloseAfterIdleNs) {
        device_->close();
    } else {
        timeoutNs = CloseAfterIdleNs - (now - idleSinceNs_);
    }
}

void SdlControlThread::answerCloseRequests() {
    const std::uint32_t requests = closeRequests_.load(std::memory_order_seq_cst);
    if (requests == closesHandled_) return;
    fallback_.reset();
    if (device_ != nullptr) device_->shutDown();
    const ToneState state = feed_.state();
    heldClosed_ = state.sounding;
    heldSerial_ = state.startSerial;
    idleSinceNs_ = Never;
    closesHandled_ = requests;
    closesDone_.set(requests);
}

void SdlControlThread::publishDriver() {
    {
        std::lock_guard lock(driverMutex_);
        driver_ = device_->driver();
    }
    publishSilence(device_->failure());
}

// The first reason stands: the player is told once, of what failed first.
void SdlControlThread::publishSilence(const std::string& reason) {
    std::lock_guard lock(driverMutex_);
    if (silence_.empty()) silence_ = reason;
}
