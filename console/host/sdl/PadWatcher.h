#pragma once
// Wakes the window when a gamepad has something to say, so that SDL need not look at the pads
// every millisecond: a thread of its own, which takes no signals, sleeps on the open pads' device
// files (its own descriptors: evdev and hidraw give every reader a copy of the input), on the
// directory where pads come and go, and on a pipe of its own, and calls the wake-up once for each
// time one of them had something, having read it all.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class PadWatcher {
  public:
    // Where the kernel makes the device files of gamepads, keyboards and the like.
    static constexpr const char* DeviceDirectory = "/dev/input";
    // A pad plugged in or pulled out shows in the directory before the device manager (udev) has
    // told SDL of it; for this long after a change the thread wakes the window every SettleStepNs,
    // so that SDL's look at its pads meets the news.
    static constexpr std::int64_t SettleNs = 2'000'000'000;
    static constexpr std::int64_t SettleStepNs = 100'000'000;

    // The thread's name, as the process's list of threads (top -H, /proc) shows it.
    static constexpr const char* ThreadName = "pad watcher";

    using Wake = std::function<void()>;

    // Starts the thread, watching deviceDirectory (and its parent, for the directory's coming) and
    // no device file yet. The wake-up runs on the thread.
    PadWatcher(std::string deviceDirectory, Wake wake);
    // Stops the thread at once; no wake-up runs after this returns.
    ~PadWatcher();
    PadWatcher(const PadWatcher&) = delete;
    PadWatcher& operator=(const PadWatcher&) = delete;

    // From now on the thread watches these device files, in place of those before; false when
    // one of them cannot be opened for reading (it is then not watched).
    bool watch(const std::vector<std::string>& paths);

  private:
    void run();
    void watchDirectory();
    // Reads what the directory watches have, watching the device directory again where it went
    // or came.
    void drainDirectory();
    // Reads all a device has; false when it is gone (unplugged, or a pipe with no writer left),
    // after which it is no longer watched.
    static bool drainDevice(int fd);
    void dropDevice(int fd);

    const std::string directory_;
    const Wake wake_;
    int controlRead_ = -1;
    int controlWrite_ = -1;
    int notify_ = -1;
    int directoryWatch_ = -1;
    std::atomic<bool> stopping_{false};
    std::mutex lock_;
    std::vector<int> devices_;  // the device files watched; the thread's copy is taken under lock_
    std::vector<int> retired_;  // replaced by watch(), closed by the thread once it no longer waits
    std::thread thread_;
};
