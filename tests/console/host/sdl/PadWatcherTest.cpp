#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/host/sdl/PadWatcher.h"
#include "tests/support/ScratchDirectory.h"

// The watcher's thread, with FIFOs in a scratch directory standing in for the pads' device files
// (a real evdev device needs uinput): their writes are a pad's input, files made in the directory
// a pad plugged in.
namespace {
using Clock = std::chrono::steady_clock;
// Generous: only a watcher that never wakes or never sleeps would take this long.
constexpr auto Bound = std::chrono::seconds(30);
// How long a watcher that went back to sleep must stay asleep: several of the pacer's frames.
constexpr int QuietMs = 200;

// The process's threads of this name.
std::vector<std::string> tasksNamed(const std::string& name) {
    std::vector<std::string> found;
    if (DIR* dir = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
            std::string line;
            if (std::getline(comm, line) && line == name) found.emplace_back(entry->d_name);
        }
        ::closedir(dir);
    }
    return found;
}

long voluntarySwitches(const std::string& task) {
    std::ifstream in("/proc/self/task/" + task + "/status");
    const std::string field = "voluntary_ctxt_switches:";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
    }
    return -1;
}

// True when the thread sleeps in its poll (and not, say, ready to run on a busy machine), with
// no limit to the sleep: only something to read wakes it.
bool asleepInPoll(const std::string& task) {
    std::ifstream syscall("/proc/self/task/" + task + "/syscall");
    std::string call;
    std::string fds;
    std::string count;
    std::string limit;
    syscall >> call >> fds >> count >> limit;
    // poll's third argument is its timeout in milliseconds, ppoll's a pointer to its timespec.
    bool polling = call == std::to_string(SYS_ppoll) && limit == "0x0";
#ifdef SYS_poll
    polling = polling || (call == std::to_string(SYS_poll) && limit == "0xffffffff");
#endif
    std::ifstream stat("/proc/self/task/" + task + "/stat");
    const std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = all.rfind(')');
    return polling && close != std::string::npos && all.compare(close, 4, ") S ") == 0;
}

class PadWatcherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        devices = scratch.path() + "/input";
        ASSERT_EQ(::mkdir(devices.c_str(), 0700), 0);
        for (const char* name : {"pad0", "pad1"}) {
            const std::string path = scratch.path() + "/" + name;
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            pads.push_back(path);
        }
        start(devices);
    }
    void TearDown() override {
        watcher.reset();
        for (const int fd : writers) ::close(fd);
    }

    void start(const std::string& directory) {
        watcher = std::make_unique<PadWatcher>(directory, [this] { wakes.fetch_add(1); });
        // The thread names itself as it starts.
        const auto end = Clock::now() + Bound;
        std::vector<std::string> named = tasksNamed(PadWatcher::ThreadName);
        while (named.size() != 1 && Clock::now() < end) {
            ::poll(nullptr, 0, 1);
            named = tasksNamed(PadWatcher::ThreadName);
        }
        ASSERT_EQ(named.size(), 1U);
        thread = named.front();
    }
    // The write end of a FIFO the watcher reads (opened after it, as a writer needs a reader).
    int writerOf(const std::string& path) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) writers.push_back(fd);
        return fd;
    }
    bool wakesReach(int count) {
        const auto end = Clock::now() + Bound;
        while (wakes.load() < count && Clock::now() < end) ::poll(nullptr, 0, 1);
        return wakes.load() >= count;
    }
    // Waits until the thread sleeps in its poll with no limit.
    bool sleeps() {
        const auto end = Clock::now() + Bound;
        while (!asleepInPoll(thread) && Clock::now() < end) ::poll(nullptr, 0, 1);
        return asleepInPoll(thread);
    }
    // Asleep in its poll, and still there, not woken once, after the quiet spell.
    void expectStaysAsleep() {
        ASSERT_TRUE(sleeps());
        const int before = wakes.load();
        const long switches = voluntarySwitches(thread);
        ::poll(nullptr, 0, QuietMs);
        EXPECT_EQ(voluntarySwitches(thread), switches);
        EXPECT_EQ(wakes.load(), before);
    }

    ScratchDirectory scratch;
    std::string devices;
    std::vector<std::string> pads;
    std::vector<int> writers;
    std::atomic<int> wakes{0};
    std::unique_ptr<PadWatcher> watcher;
    std::string thread;
};

// A pad's input wakes the window once, however much of it came at once, and the thread then
// sleeps without waking until more comes; its stop ends the thread.
TEST_F(PadWatcherTest, InputWakesOnceThenSleeps) {
    ASSERT_TRUE(watcher->watch({pads[0]}));
    const int writer = writerOf(pads[0]);
    ASSERT_GE(writer, 0);
    expectStaysAsleep();
    EXPECT_EQ(wakes.load(), 0);

    const std::string input(48, 'x');  // two evdev events' worth
    ASSERT_EQ(::write(writer, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    ASSERT_TRUE(wakesReach(1));
    expectStaysAsleep();
    EXPECT_EQ(wakes.load(), 1);

    ASSERT_EQ(::write(writer, input.data(), 1), 1);
    EXPECT_TRUE(wakesReach(2));

    watcher.reset();
    EXPECT_TRUE(tasksNamed(PadWatcher::ThreadName).empty());
}

// A new list of pads is watched as soon as watch() returns, in place of the old one; a file that
// cannot be opened is told, and the others are watched all the same.
TEST_F(PadWatcherTest, NewPadListIsTakenAtOnce) {
    struct Case {
        std::vector<int> watched;  // indexes into pads; -1 a file that does not exist
        bool allOpened;
    };
    const std::vector<Case> cases = {{{0}, true}, {{1}, true}, {{-1, 1}, false}, {{0, 1}, true}};
    for (const Case& c : cases) {
        std::vector<std::string> paths;
        for (const int index : c.watched) {
            paths.push_back(index < 0 ? scratch.path() + "/missing" : pads[index]);
        }
        EXPECT_EQ(watcher->watch(paths), c.allOpened);
        for (const int index : c.watched) {
            if (index < 0) continue;
            const int writer = writerOf(pads[index]);
            ASSERT_GE(writer, 0) << "the watcher does not hold " << pads[index] << " open";
            const int before = wakes.load();
            ASSERT_EQ(::write(writer, "x", 1), 1);
            EXPECT_TRUE(wakesReach(before + 1)) << pads[index];
        }
        // The writers go with the list: the next list opens its own readers.
        for (const int fd : writers) ::close(fd);
        writers.clear();
        ASSERT_TRUE(sleeps());
    }
    // Replaced by an empty list, a FIFO has no reader left, so a writer cannot open it.
    watcher->watch({});
    ASSERT_TRUE(sleeps());
    EXPECT_LT(writerOf(pads[0]), 0);
}

// A pad that goes away (its device file ends) wakes the window once and is then left alone,
// not spun on.
TEST_F(PadWatcherTest, DeviceThatEndsIsDropped) {
    ASSERT_TRUE(watcher->watch({pads[0]}));
    const int writer = writerOf(pads[0]);
    ASSERT_GE(writer, 0);
    ASSERT_TRUE(sleeps());
    ::close(writer);
    writers.clear();
    ASSERT_TRUE(wakesReach(1));
    expectStaysAsleep();
}

// A pad plugged in (a file made in the device directory) wakes the window, and so does one made
// in a device directory that only came after the watcher started; the wake-ups end when the
// directory has settled.
TEST_F(PadWatcherTest, PlugInWakesIncludingLateDirectory) {
    struct Case {
        const char* directory;
        bool madeLate;
    };
    for (const Case c : {Case{"input", false}, Case{"late", true}}) {
        watcher.reset();
        thread.clear();
        wakes.store(0);
        const std::string directory = scratch.path() + "/" + c.directory;
        start(directory);
        if (c.madeLate) {
            ASSERT_TRUE(sleeps());
            ASSERT_EQ(::mkdir(directory.c_str(), 0700), 0);
            ASSERT_TRUE(wakesReach(1)) << c.directory;
        }
        // From a sleep without a limit, a new device wakes it.
        ASSERT_TRUE(sleeps());
        const int expected = wakes.load() + 1;
        std::ofstream(directory + "/event0").put('\n');
        EXPECT_TRUE(wakesReach(expected)) << c.directory;
        // The settling wake-ups stop: the thread sleeps without a limit again.
        expectStaysAsleep();
    }
}
}  // namespace
