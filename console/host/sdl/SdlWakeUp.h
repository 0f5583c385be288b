#pragma once
// Lets a signal handler cut SDL's event wait short. SDL's wait goes on through a signal, and
// nothing of SDL may be called from one; so the handler writes a byte into a pipe, and a thread
// of this class, which takes no signals, turns it into an event in SDL's queue. Only one lives at
// a time: the handler reaches it through a plain global.
#include <thread>

struct SdlLibrary;

class SdlWakeUp {
  public:
    // The pipe (close-on-exec) and the thread, which waits on it without waking.
    explicit SdlWakeUp(const SdlLibrary& sdl);
    // Stops the thread; no event is pushed after this returns.
    ~SdlWakeUp();
    SdlWakeUp(const SdlWakeUp&) = delete;
    SdlWakeUp& operator=(const SdlWakeUp&) = delete;

    // Puts an event into SDL's queue soon, from a signal handler; async-signal-safe. Does nothing
    // while no SdlWakeUp lives.
    static void wakeFromSignal() noexcept;

  private:
    void run();

    const SdlLibrary& sdl_;
    int readFd_ = -1;
    int writeFd_ = -1;
    std::thread thread_;
};
