#pragma once
// Lets a signal handler cut the window's event wait short. Nothing of SDL may be called from a
// handler, so the handler writes a byte into a pipe. Where SDL's own wait sleeps until an event
// (x11, wayland), a thread of this class, which takes no signals, turns the byte into an event in
// SDL's queue; elsewhere SDL's wait would look for events every millisecond, so the window waits
// on the pipe itself, through wait(). Only one lives at a time: the handler reaches it through a
// plain global.
#include <cstdint>
#include <thread>

struct SdlLibrary;

class SdlWakeUp {
  public:
    enum class Mode {
        IntoSdlQueue,  // the thread pushes an event for each wake-up
        OwnWait,       // no thread: the window's wait polls the pipe
    };

    // The pipe (close-on-exec) and, in IntoSdlQueue, the thread, which waits on it without waking.
    SdlWakeUp(const SdlLibrary& sdl, Mode mode);
    // Stops the thread; no event is pushed after this returns.
    ~SdlWakeUp();
    SdlWakeUp(const SdlWakeUp&) = delete;
    SdlWakeUp& operator=(const SdlWakeUp&) = delete;

    // Puts an event into SDL's queue soon (IntoSdlQueue), or ends the wait under way or the next
    // (OwnWait), from a signal handler; async-signal-safe. Does nothing while no SdlWakeUp lives.
    static void wakeFromSignal() noexcept;
    // The same from another of the program's threads, for as long as this one lives.
    void wake() noexcept;

    // OwnWait: sleeps until a wake-up comes or timeoutNs (Never: no limit) has passed; true
    // when woken, every wake-up that had come taken.
    bool wait(std::int64_t timeoutNs);

  private:
    void run();

    const SdlLibrary& sdl_;
    int readFd_ = -1;
    int writeFd_ = -1;
    std::thread thread_;
};
