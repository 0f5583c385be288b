#pragma once
// One audio device opened through SDL, on the sound's control thread: the audio subsystem brought
// up as the program wants SDL (no signal handlers, no log, the program's name), a 48 kHz stream of
// one channel of float samples in buffers of whole milliseconds, and SDL's dummy driver when no
// device opens. Its callback renders the feed's source through a ToneRenderer that counts the
// device's samples (the dummy driver's stream, paced by sleeps, keeps the monotonic clock). Every
// descriptor SDL opens for it is made close-on-exec.
#include <SDL.h>

#include <optional>
#include <string>

#include "console/sound/ToneRenderer.h"

class MonotonicClock;
class ToneFeed;
struct SdlLibrary;

class SdlAudioDevice {
  public:
    SdlAudioDevice(const SdlLibrary& sdl, ToneFeed& feed, const MonotonicClock& clock);
    // Shuts down.
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // Opens a device, paused, bringing the audio subsystem up first; false when not even the dummy
    // driver's opens.
    bool open();
    // Why the last open found no device to be heard on (it fell back to the dummy driver, or not
    // even that opened); "" when it found one, or the dummy driver was the one asked for.
    const std::string& failure() const { return failure_; }
    bool isOpen() const { return device_ != 0; }
    // Pauses or resumes the open device; a paused device plays silence without asking for samples.
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    // Closes the device, once its callback has returned; the subsystem stays up for the next open.
    void close();
    // Closes the device and takes the audio subsystem down (and SDL, when nothing else of it is
    // up), which closes every descriptor they hold; the next open brings them up again.
    void shutDown();
    // The driver of the device opened last, or "" before one opened.
    const std::string& driver() const { return driver_; }
    // An open device of the disk driver: its file is one recording, kept while the program runs.
    bool keepsFile() const;

  private:
    static void callback(void* self, Uint8* stream, int length);
    bool bringUpSubsystem();
    bool tryOpen();

    const SdlLibrary& sdl_;
    ToneFeed& feed_;
    const MonotonicClock& clock_;
    SDL_AudioDeviceID device_ = 0;
    bool subsystemUp_ = false;
    bool used_ = false;  // SDL has been called since it was last shut down
    bool paused_ = true;
    // Used by the callback only while the device is open.
    std::optional<ToneRenderer> renderer_;
    std::string driver_;
    std::string failure_;
};
