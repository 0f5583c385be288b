#include "console/host/sdl/SdlAudioDevice.h"

#include <cstring>

#include "console/MonotonicClock.h"
#include "console/host/sdl/AlsaChatter.h"
#include "console/host/sdl/CloseOnExecScope.h"
#include "console/host/sdl/SdlLibrary.h"
#include "console/host/sdl/ToneFeed.h"

namespace {
constexpr int SampleRate = 48'000;
// One buffer is a whole number of milliseconds, so that drivers paced by millisecond sleeps keep
// their nominal pace as closely as they can, and long enough that a sound server holding about one
// buffer (PulseAudio, as SDL asks it) rides out a late wake of SDL's audio thread: with buffers of
// half this length it ran dry, and cut gaps into notes, on a moderately loaded machine.
constexpr int BufferSamples = 960;
constexpr const char* DummyDriver = "dummy";
constexpr const char* DiskDriver = "disk";
constexpr const char* AppName = "elephant";
constexpr const char* NoDevice = "no audio device";

void discardLog(void*, int, SDL_LogPriority, const char*) {}
}  // namespace

SdlAudioDevice::SdlAudioDevice(const SdlLibrary& sdl, ToneFeed& feed, const MonotonicClock& clock)
    : sdl_(sdl), feed_(feed), clock_(clock) {}

SdlAudioDevice::~SdlAudioDevice() { shutDown(); }

void SdlAudioDevice::callback(void* self, Uint8* stream, int length) {
    auto& device = *static_cast<SdlAudioDevice*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    const auto count = static_cast<std::size_t>(length) / sizeof(float);
    if (device.renderer_) {
        device.feed_.render(*device.renderer_, out, count, device.clock_.nowNs());
    } else {
        std::memset(out, 0, count * sizeof(float));
    }
}

// SDL forgets its hints when it quits: they are given anew each time the subsystem comes up.
bool SdlAudioDevice::bringUpSubsystem() {
    if (subsystemUp_) return true;
    const std::lock_guard lock(SdlLibrary::lifecycle());
    sdl_.logSetOutputFunction(&discardLog, nullptr);
    sdl_.setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl_.setHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, AppName);
    AlsaChatter::silence();
    subsystemUp_ = sdl_.initSubSystem(SDL_INIT_AUDIO) == 0;
    return subsystemUp_;
}

bool SdlAudioDevice::tryOpen() {
    if (!bringUpSubsystem()) return false;
    const char* name = sdl_.getCurrentAudioDriver();
    // The dummy driver's stream is paced by sleeps that run late and nobody hears it: its ticks
    // follow the monotonic clock. Every other stream counts its samples, the disk driver's too,
    // so that its file holds each note for exactly its length.
    const bool sleepPaced = name != nullptr && std::strcmp(name, DummyDriver) == 0;
    // In place before SDL's audio thread exists; SDL converts to whatever the device takes, so
    // the stream is always the one asked for.
    renderer_.emplace(static_cast<std::uint32_t>(SampleRate),
                      sleepPaced ? ToneRenderer::Pace::Clock : ToneRenderer::Pace::Device);
    SDL_AudioSpec wanted{};
    wanted.freq = SampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = BufferSamples;
    wanted.callback = &SdlAudioDevice::callback;
    wanted.userdata = this;
    device_ = sdl_.openAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device_ == 0) {
        renderer_.reset();
        return false;
    }
    driver_ = name == nullptr ? "" : name;
    paused_ = true;
    return true;
}

bool SdlAudioDevice::open() {
    if (isOpen()) return true;
    used_ = true;
    const CloseOnExecScope closeOnExec;
    failure_.clear();
    if (tryOpen()) return true;
    failure_ = NoDevice;
    if (const char* reason = sdl_.getError(); reason != nullptr && *reason != '\0') {
        failure_ += " (";
        failure_ += reason;
        failure_ += ')';
    }
    // No device: SDL's dummy driver keeps the stream going without one.
    {
        const std::lock_guard lock(SdlLibrary::lifecycle());
        if (subsystemUp_) {
            sdl_.quitSubSystem(SDL_INIT_AUDIO);
            subsystemUp_ = false;
        }
        sdl_.setHintWithPriority(SDL_HINT_AUDIODRIVER, DummyDriver, SDL_HINT_OVERRIDE);
    }
    return tryOpen();
}

void SdlAudioDevice::setPaused(bool paused) {
    if (!isOpen() || paused == paused_) return;
    sdl_.pauseAudioDevice(device_, paused ? 1 : 0);
    paused_ = paused;
}

void SdlAudioDevice::close() {
    if (!isOpen()) return;
    sdl_.closeAudioDevice(device_);
    device_ = 0;
    feed_.forgetRenderer();
    renderer_.reset();
    paused_ = true;
}

void SdlAudioDevice::shutDown() {
    close();
    const std::lock_guard lock(SdlLibrary::lifecycle());
    if (subsystemUp_) sdl_.quitSubSystem(SDL_INIT_AUDIO);
    subsystemUp_ = false;
    // With nothing else of SDL in use, this frees its hints and device lists too.
    if (used_ && sdl_.wasInit(SDL_INIT_EVERYTHING) == 0) sdl_.quit();
    used_ = false;
}

bool SdlAudioDevice::keepsFile() const { return isOpen() && driver_ == DiskDriver; }
