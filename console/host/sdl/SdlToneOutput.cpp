#include "console/host/sdl/SdlToneOutput.h"

#include <linux/futex.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "console/MonotonicClock.h"
#include "console/host/sdl/SdlLibrary.h"
#include "console/sound/ToneRenderer.h"

namespace {
constexpr int SampleRate = 48'000;
// One buffer is a whole number of milliseconds, so that drivers paced by millisecond sleeps keep
// their nominal pace as closely as they can.
constexpr int BufferSamples = 480;
constexpr std::int64_t NsPerMs = 1'000'000;
// A wait of the program's thread looks again after this, whatever happened.
constexpr std::int64_t ProgramWaitLimitNs = 50 * NsPerMs;
// A device left idle this long is closed, so that an idle game wakes no audio thread.
constexpr std::int64_t CloseAfterIdleNs = 2'000 * NsPerMs;
// Without any device the control thread delivers the ticks itself, this often.
constexpr std::int64_t FallbackTickerPeriodNs = 10 * NsPerMs;
constexpr int FallbackTickerRate = 8'000;
constexpr const char* DummyDriver = "dummy";
constexpr const char* DiskDriver = "disk";
constexpr const char* AppName = "elephant";

void futexWait(std::atomic<std::uint32_t>& word, std::uint32_t seen, std::int64_t timeoutNs) {
    static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
    timespec timeout{};
    timeout.tv_sec = static_cast<time_t>(timeoutNs / 1'000'000'000);
    timeout.tv_nsec = static_cast<long>(timeoutNs % 1'000'000'000);
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, seen,
            timeoutNs < 0 ? nullptr : &timeout, nullptr, 0);
}

// A system call and no lock: safe from the audio callback and from a signal handler.
void futexWakeAll(std::atomic<std::uint32_t>& word) noexcept {
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX,
            nullptr, nullptr, 0);
}

void discardLog(void*, int, SDL_LogPriority, const char*) {}

// The program's record of a start: serial in the top byte, monotonic nanoseconds below.
constexpr unsigned StartSerialShift = 56;
std::uint64_t packStart(std::uint8_t serial, std::int64_t ns) {
    return std::uint64_t{serial} << StartSerialShift |
           (static_cast<std::uint64_t>(ns) & ((std::uint64_t{1} << StartSerialShift) - 1));
}
}  // namespace

struct SdlToneOutput::Impl {
    explicit Impl(const MonotonicClock& monotonic) : clock(monotonic) {}

    const MonotonicClock& clock;
    std::atomic<ToneSource*> source{nullptr};
    // Threads inside a use of the source; a disconnect waits for them.
    std::atomic<int> sourceUsers{0};
    std::atomic<std::uint32_t> changes{0};
    std::atomic<int> changeWaiters{0};
    std::atomic<std::uint32_t> controlSerial{0};
    std::atomic<std::uint64_t> lastStart{0};
    std::atomic<bool> startKnown{false};
    std::atomic<bool> quitting{false};
    // The renderer delivering ticks, for a look from inside a tick.
    std::atomic<const ToneRenderer*> ticking{nullptr};
    std::atomic<std::uint64_t> underruns{0};
    // Set by the callback when it finds the source silent, cleared by the control thread.
    std::atomic<bool> idleReported{false};

    mutable std::mutex driverMutex;
    std::string driver;

    // Owned by the control thread; the callback uses the renderer only while the device runs.
    const SdlLibrary* sdl = nullptr;  // once the first tone has sounded, if it could be loaded
    SDL_AudioDeviceID device = 0;
    bool subsystemUp = false;
    bool paused = true;
    std::optional<ToneRenderer> renderer;
    std::optional<ToneRenderer> fallback;
    std::vector<float> fallbackBuffer;
    std::int64_t idleSinceNs = -1;
    std::thread control;

    ToneRenderer::StartMark startMark() const noexcept {
        if (!startKnown.load(std::memory_order_acquire)) return {};
        const std::uint64_t packed = lastStart.load(std::memory_order_acquire);
        const auto serial = static_cast<std::uint8_t>(packed >> StartSerialShift);
        const auto ns =
            static_cast<std::int64_t>(packed & ((std::uint64_t{1} << StartSerialShift) - 1));
        return ToneRenderer::StartMark{true, serial, ns};
    }

    void wakeControl() noexcept {
        controlSerial.fetch_add(1, std::memory_order_acq_rel);
        futexWakeAll(controlSerial);
    }

    void noteChange() noexcept {
        changes.fetch_add(1, std::memory_order_acq_rel);
        if (changeWaiters.load(std::memory_order_acquire) > 0) futexWakeAll(changes);
    }

    // Renders one buffer for `renderer` from whichever source is connected, or silence.
    void renderFrom(ToneRenderer& target, float* out, std::size_t count) noexcept {
        sourceUsers.fetch_add(1, std::memory_order_seq_cst);
        ToneSource* current = source.load(std::memory_order_seq_cst);
        if (current == nullptr) {
            std::memset(out, 0, count * sizeof(float));
        } else {
            const std::uint64_t ticksBefore = target.ticksDelivered();
            const std::uint64_t underrunsBefore = target.underruns();
            ticking.store(&target, std::memory_order_relaxed);
            target.render(*current, out, count, clock.nowNs(), startMark());
            if (target.underruns() != underrunsBefore)
                underruns.fetch_add(1, std::memory_order_relaxed);
            if (target.ticksDelivered() != ticksBefore) noteChange();
            if (!current->toneState().sounding && !idleReported.exchange(true)) wakeControl();
        }
        sourceUsers.fetch_sub(1, std::memory_order_seq_cst);
    }

    static void callback(void* self, Uint8* stream, int length) {
        auto& impl = *static_cast<Impl*>(self);
        auto* out = reinterpret_cast<float*>(stream);
        const auto count = static_cast<std::size_t>(length) / sizeof(float);
        if (impl.renderer) {
            impl.renderFrom(*impl.renderer, out, count);
        } else {
            std::memset(out, 0, count * sizeof(float));
        }
    }

    bool sourceSounding() noexcept {
        sourceUsers.fetch_add(1, std::memory_order_seq_cst);
        ToneSource* current = source.load(std::memory_order_seq_cst);
        const bool sounding = current != nullptr && current->toneState().sounding;
        sourceUsers.fetch_sub(1, std::memory_order_seq_cst);
        return sounding;
    }

    void setDriver(const char* name) {
        std::lock_guard lock(driverMutex);
        driver = name == nullptr ? "" : name;
    }

    bool bringUpSubsystem() {
        if (!subsystemUp) subsystemUp = sdl->initSubSystem(SDL_INIT_AUDIO) == 0;
        return subsystemUp;
    }

    bool tryOpen() {
        if (!bringUpSubsystem()) return false;
        const char* name = sdl->getCurrentAudioDriver();
        // The dummy driver's stream is paced by sleeps that run late and nobody hears it: its ticks
        // follow the monotonic clock. Every other stream counts its samples, the disk driver's too,
        // so that its file holds each note for exactly its length.
        const bool sleepPaced = name != nullptr && std::strcmp(name, DummyDriver) == 0;
        // In place before SDL's audio thread exists; SDL converts to whatever the device takes, so
        // the stream is always the one asked for.
        renderer.emplace(static_cast<std::uint32_t>(SampleRate),
                         sleepPaced ? ToneRenderer::Pace::Clock : ToneRenderer::Pace::Device);
        SDL_AudioSpec wanted{};
        wanted.freq = SampleRate;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 1;
        wanted.samples = BufferSamples;
        wanted.callback = &Impl::callback;
        wanted.userdata = this;
        device = sdl->openAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        if (device == 0) {
            renderer.reset();
            return false;
        }
        setDriver(name);
        paused = true;
        return true;
    }

    void open() {
        if (sdl == nullptr) return;
        if (tryOpen()) return;
        // No device: SDL's dummy driver keeps the stream going without one.
        if (subsystemUp) {
            sdl->quitSubSystem(SDL_INIT_AUDIO);
            subsystemUp = false;
        }
        sdl->setHintWithPriority(SDL_HINT_AUDIODRIVER, DummyDriver, SDL_HINT_OVERRIDE);
        if (tryOpen()) return;
        setDriver("");
    }

    void close() {
        if (device == 0) return;
        sdl->closeAudioDevice(device);
        device = 0;
        ticking.store(nullptr, std::memory_order_relaxed);
        renderer.reset();
        paused = true;
    }

    bool keepsFile() const {
        std::lock_guard lock(driverMutex);
        return driver == DiskDriver;
    }

    // The control thread: the one place that calls SDL. The library is loaded the first time a
    // tone sounds; without it the ticks come from the monotonic clock.
    void run() {
        waitForFirstTone();
        if (quitting.load(std::memory_order_acquire)) return;
        sdl = SdlLibrary::load();
        if (sdl != nullptr) {
            sdl->logSetOutputFunction(&discardLog, nullptr);
            sdl->setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            sdl->setHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, AppName);
        }
        while (!quitting.load(std::memory_order_acquire)) {
            const std::uint32_t seen = controlSerial.load(std::memory_order_acquire);
            idleReported.store(false);
            const bool sounding = sourceSounding();
            const std::int64_t now = clock.nowNs();
            std::int64_t timeoutNs = -1;
            if (sounding) {
                idleSinceNs = -1;
                if (device == 0 && !fallback) open();
                if (device != 0 && paused) {
                    sdl->pauseAudioDevice(device, 0);
                    paused = false;
                }
                if (device == 0) {
                    tickWithoutDevice();
                    timeoutNs = FallbackTickerPeriodNs;
                }
            } else {
                if (fallback) {
                    ticking.store(nullptr, std::memory_order_relaxed);
                    fallback.reset();
                }
                if (device != 0 && !paused) {
                    sdl->pauseAudioDevice(device, 1);
                    paused = true;
                    idleSinceNs = now;
                }
                if (device != 0 && !keepsFile()) {
                    if (idleSinceNs < 0) idleSinceNs = now;
                    if (now - idleSinceNs >= CloseAfterIdleNs) {
                        close();
                    } else {
                        timeoutNs = CloseAfterIdleNs - (now - idleSinceNs);
                    }
                }
            }
            futexWait(controlSerial, seen, timeoutNs);
        }
        close();
        if (sdl == nullptr) return;
        if (subsystemUp) sdl->quitSubSystem(SDL_INIT_AUDIO);
        // Nothing else of SDL is in use: this frees its hints and device lists too.
        sdl->quit();
    }

    // Nothing of SDL is touched before the first tone.
    void waitForFirstTone() {
        for (;;) {
            const std::uint32_t seen = controlSerial.load(std::memory_order_acquire);
            if (quitting.load(std::memory_order_acquire) || sourceSounding()) return;
            futexWait(controlSerial, seen, -1);
        }
    }

    // No driver opened at all: the ticks come from the monotonic clock, rendered into nothing.
    void tickWithoutDevice() {
        if (!fallback) {
            fallback.emplace(FallbackTickerRate, ToneRenderer::Pace::Clock);
            fallbackBuffer.assign(FallbackTickerRate * FallbackTickerPeriodNs / 1'000'000'000,
                                  0.0f);
        }
        renderFrom(*fallback, fallbackBuffer.data(), fallbackBuffer.size());
    }
};

SdlToneOutput::SdlToneOutput(const MonotonicClock& clock) : impl_(std::make_unique<Impl>(clock)) {
    // The control thread, and SDL's audio thread that it starts, take no signals: those stay with
    // the program's thread.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    impl_->control = std::thread([impl = impl_.get()] { impl->run(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

SdlToneOutput::~SdlToneOutput() {
    impl_->quitting.store(true, std::memory_order_release);
    impl_->wakeControl();
    impl_->control.join();
}

void SdlToneOutput::connect(ToneSource* source) {
    impl_->source.store(source, std::memory_order_seq_cst);
    while (impl_->sourceUsers.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
    impl_->wakeControl();
}

void SdlToneOutput::toneChanged() noexcept {
    Impl& impl = *impl_;
    impl.sourceUsers.fetch_add(1, std::memory_order_seq_cst);
    if (ToneSource* current = impl.source.load(std::memory_order_seq_cst)) {
        const ToneState state = current->toneState();
        if (state.sounding) {
            impl.lastStart.store(packStart(state.startSerial, impl.clock.nowNs()),
                                 std::memory_order_release);
            impl.startKnown.store(true, std::memory_order_release);
        }
    }
    impl.sourceUsers.fetch_sub(1, std::memory_order_seq_cst);
    impl.noteChange();
    impl.wakeControl();
}

std::uint32_t SdlToneOutput::changeCount() const noexcept {
    return impl_->changes.load(std::memory_order_acquire);
}

void SdlToneOutput::awaitChange(std::uint32_t seen) {
    impl_->changeWaiters.fetch_add(1, std::memory_order_acq_rel);
    futexWait(impl_->changes, seen, ProgramWaitLimitNs);
    impl_->changeWaiters.fetch_sub(1, std::memory_order_acq_rel);
}

std::int64_t SdlToneOutput::tickTimeNs() const noexcept {
    const ToneRenderer* renderer = impl_->ticking.load(std::memory_order_relaxed);
    return renderer == nullptr ? 0 : renderer->tickTimeNs();
}

std::uint64_t SdlToneOutput::underruns() const noexcept {
    return impl_->underruns.load(std::memory_order_relaxed);
}

std::string SdlToneOutput::driverName() const {
    std::lock_guard lock(impl_->driverMutex);
    return impl_->driver;
}
