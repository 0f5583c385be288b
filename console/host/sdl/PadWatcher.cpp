/*
 * A thread sleeps in poll on a control pipe, an inotify descriptor and the opened devices, and
 * calls the wake action when a device has input or a watched directory changes. What it reads from
 * the devices is thrown away, since it serves only as a reason to wake. A call to watch swaps the
 * device list under the lock and writes to the pipe, so that the thread builds its poll list
 * again. The destructor joins the thread before it closes what is left.
 */
#include "console/host/sdl/PadWatcher.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "console/Units.h"
#include "console/host/sdl/SignalsHeld.h"

namespace {
constexpr std::int64_t NsPerMs = 1'000'000;
constexpr std::size_t DrainBytes = 4096;
// A pad came, went or was given its permissions; the directory itself came or went.
constexpr std::uint32_t DeviceChanges =
    IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF;
constexpr std::uint32_t ParentChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

std::int64_t nowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * NanosecondsPerSecond + now.tv_nsec;
}

// "/dev/input" gives "/dev", "/input" gives "/", and a name without a slash gives the working
// directory.
std::string parentOf(const std::string& directory) {
    const std::size_t slash = directory.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : directory.substr(0, slash);
}
}  // namespace

PadWatcher::PadWatcher(std::string deviceDirectory, Wake wake)
    : directory_(std::move(deviceDirectory)), wake_(std::move(wake)) {
    int fds[2];
    // Without the pipe no thread starts, as nothing could interrupt its poll; the wake action is
    // then never called.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    controlRead_ = fds[0];
    controlWrite_ = fds[1];
    notify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notify_ >= 0) {
        // The parent tells of the device directory's coming where there is none yet (a machine
        // with no input device at all) and of the hidraw devices some pads are read through.
        ::inotify_add_watch(notify_, parentOf(directory_).c_str(), ParentChanges);
        watchDirectory();
    }
    const SignalsHeld held;
    thread_ = std::thread([this] { run(); });
}

PadWatcher::~PadWatcher() {
    if (thread_.joinable()) {
        // Set before the byte is written, so that the thread it wakes finds the flag already up.
        stopping_.store(true);
        const char byte = 0;
        // The pipe holds a byte at least; one waiting is as good as this one.
        while (::write(controlWrite_, &byte, 1) < 0 && errno == EINTR) {
        }
        thread_.join();
    }
    for (const int fd : devices_) ::close(fd);
    for (const int fd : retired_) ::close(fd);
    for (const int fd : {controlRead_, controlWrite_, notify_}) {
        if (fd >= 0) ::close(fd);
    }
}

bool PadWatcher::watch(const std::vector<std::string>& paths) {
    std::vector<int> opened;
    bool all = true;
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            opened.push_back(fd);
        } else {
            all = false;
        }
    }
    {
        const std::lock_guard guard(lock_);
        // The old descriptors stay open here because the thread may be polling or draining them; a
        // number closed now could be reused for another file under its hands.
        retired_.insert(retired_.end(), devices_.begin(), devices_.end());
        devices_ = std::move(opened);
    }
    const char byte = 1;
    if (controlWrite_ >= 0) ::write(controlWrite_, &byte, 1);
    return all;
}

void PadWatcher::watchDirectory() {
    directoryWatch_ = ::inotify_add_watch(notify_, directory_.c_str(), DeviceChanges);
}

void PadWatcher::drainDirectory() {
    alignas(inotify_event) char buffer[DrainBytes];
    for (;;) {
        const ssize_t got = ::read(notify_, buffer, sizeof buffer);
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            inotify_event event{};
            std::memcpy(&event, buffer + at, sizeof event);
            // The kernel reports IN_IGNORED once a watch has ended, as when the directory is
            // deleted.
            if (event.wd == directoryWatch_ && (event.mask & IN_IGNORED) != 0) directoryWatch_ = -1;
            at += static_cast<ssize_t>(sizeof event + event.len);
        }
    }
    // Gone, or not there yet: watched again as soon as it is back.
    if (directoryWatch_ < 0) watchDirectory();
}

// True when the device is read empty and still there (EAGAIN); end of file or another error gives
// false, and run then drops it.
bool PadWatcher::drainDevice(int fd) {
    char buffer[DrainBytes];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) continue;
        if (got < 0 && errno == EINTR) continue;
        return got < 0 && errno == EAGAIN;
    }
}

void PadWatcher::dropDevice(int fd) {
    const std::lock_guard guard(lock_);
    const auto found = std::find(devices_.begin(), devices_.end(), fd);
    // Replaced meanwhile: the retired list closes it.
    if (found == devices_.end()) return;
    devices_.erase(found);
    ::close(fd);
}

void PadWatcher::run() {
    pthread_setname_np(pthread_self(), ThreadName);
    std::int64_t settleEnd = 0;
    std::vector<pollfd> entries;
    for (;;) {
        entries.clear();
        entries.push_back({controlRead_, POLLIN, 0});
        // poll skips a negative descriptor, so without inotify the pipe and the devices still
        // work.
        entries.push_back({notify_, POLLIN, 0});
        {
            const std::lock_guard guard(lock_);
            for (const int fd : retired_) ::close(fd);
            retired_.clear();
            for (const int fd : devices_) entries.push_back({fd, POLLIN, 0});
        }
        int timeoutMs = -1;
        const std::int64_t settleLeft = settleEnd - nowNs();
        if (settleLeft > 0) {
            // Rounded up to whole milliseconds: a wait of 300,000 ns becomes 1 ms, where rounding
            // down would give 0 and make the loop spin until the settling time is over.
            timeoutMs =
                static_cast<int>((std::min(settleLeft, SettleStepNs) + NsPerMs - 1) / NsPerMs);
        }
        const int ready = ::poll(entries.data(), entries.size(), timeoutMs);
        if (ready < 0 && errno != EINTR) return;
        if (stopping_.load()) return;
        // A timeout counts as a wake only while a directory change settles, which repeats the wake
        // at each step until settleEnd.
        bool woken = ready == 0 && settleLeft > 0;
        if (entries[0].revents != 0) {
            char bytes[DrainBytes];
            while (::read(controlRead_, bytes, sizeof bytes) > 0) {
            }
        }
        if (entries[1].revents != 0) {
            drainDirectory();
            woken = true;
            settleEnd = nowNs() + SettleNs;
        }
        for (std::size_t i = 2; i < entries.size(); ++i) {
            if (entries[i].revents == 0) continue;
            woken = true;
            // A device left in the list after an error or a hang-up would make every later poll
            // return at once.
            if ((entries[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 ||
                !drainDevice(entries[i].fd)) {
                dropDevice(entries[i].fd);
            }
        }
        // At most one call a round, with lock_ released, so the action may itself call watch
        // without a deadlock.
        if (woken) wake_();
    }
}
