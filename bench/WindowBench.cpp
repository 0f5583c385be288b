// Measures the game in its window on an Xvfb display and prints each figure beside its target:
// the time from the start to the first complete frame of the title screen, the time from a key
// event's arrival in the program to the present of the frame that shows the herder's step (from
// the window's trace, ELEPHANT_WINDOW_TRACE), and beside it the time from the key's press to the
// step seen on the X server, the CPU and wake-ups of a settled round, and the time an end request
// takes; then the time from the X server's death under the window to the game's end, and the
// time from `--window` without any display to its one line and end. Keys go in through the X
// server's XTEST extension, as a keyboard's would; the window's pixels are read back from the
// server. Not a test: run it by hand on a quiet machine, from a build without sanitizers.
//
//   window_bench [presses]   (default 200 arrow presses for the latency)
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/Figures.h"
#include "bench/WindowProbe.h"
#include "console/raster/TextModeRasterizer.h"
#include "tests/e2e/GameFixture.h"
#include "tests/e2e/HerdModel.h"
#include "tests/e2e/WindowPicture.h"
#include "tests/e2e/WindowSession.h"
#include "tests/e2e/XServer.h"

namespace {
using Figures::format;
using Figures::msBetween;
using Figures::quantile;
using Figures::verdict;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 1024;
constexpr int StartRuns = 20;
constexpr int DefaultPresses = 200;
constexpr auto IdleSpan = std::chrono::seconds(20);
constexpr auto SettleLimit = std::chrono::seconds(30);
constexpr auto SettleSpan = std::chrono::seconds(3);
// Once the sound device has closed, a while after the last note of the title's tunes, the game
// keeps its own threads: the program's, the window's wake-up, the gamepads' watcher and the
// sound's control thread.
constexpr std::size_t SettledThreads = 4;
constexpr auto Timeout = std::chrono::seconds(20);
// A press comes this long after the frame before it showed, so that it finds the game waiting.
constexpr milliseconds PressGap{20};

constexpr const char* TraceFile = "window-trace.txt";

constexpr double TargetStartMs = 150;
constexpr double TargetLatencyMedianMs = 1;
constexpr double TargetLatencyP95Ms = 3;
constexpr double TargetIdleCpuPercent = 0.1;
constexpr double TargetWakeupsPerSecond = 3;
constexpr double TargetEndMs = 500;
constexpr int EndRuns = 20;
constexpr double TargetLostDisplayEndMs = 1000;
constexpr double TargetNoDisplayEndMs = 1000;
constexpr int NoDisplayStatus = 1;

void printRow(const char* figure, const std::string& measured, const std::string& target,
              const char* result) {
    std::printf("%-44s %-36s %-14s %s\n", figure, measured.c_str(), target.c_str(), result);
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "window_bench: %s\n", what.c_str());
    std::exit(1);
}

WindowSession::Options gameOptions(const ScratchDir& dir, const XServer& server) {
    return {dir.path(),
            {"--window", "--square-pixels"},
            {{"DISPLAY", server.display()},
             {"ELEPHANT_WINDOW_TRACE", (dir.path() / TraceFile).string()}}};
}

// The time from the program's start to the first frame that shows the whole title screen.
void measureStart(XServer& server, WindowProbe& screen, const ScratchDir& dir,
                  const TextLinesFixture& texts) {
    const std::vector<std::uint32_t> title = screen.serverPixels(
        windowPicture(titleScreen(texts), TextModeRasterizer::Width, TextModeRasterizer::Height));
    std::vector<double> times;
    for (int run = 0; run < StartRuns; ++run) {
        const auto started = Clock::now();
        WindowSession game(gameOptions(dir, server));
        std::optional<double> complete;
        unsigned long window = 0;
        while (!complete && Clock::now() - started < Timeout) {
            if (window == 0) window = screen.windowOf(game.pid());
            if (window != 0 && screen.matches(window, 0, 0, TextModeRasterizer::Width,
                                              TextModeRasterizer::Height, title)) {
                complete = msBetween(started, Clock::now());
            }
        }
        if (!complete) fail("no title screen: " + game.standardError());
        times.push_back(*complete);
    }
    const double median = quantile(times, 0.5);
    printRow("start to first complete frame (Xvfb)",
             format("median %.1f ms, max %.1f ms", median, quantile(times, 1.0)),
             format("<= %.0f ms", TargetStartMs), verdict(median <= TargetStartMs));
}

// The pixels of one cell as the window shows it at scale 1 with this code in it.
std::vector<std::uint32_t> cellPixels(WindowProbe& screen, std::uint8_t code) {
    ScreenGrid grid;
    grid.at(1, 1).code = code;
    TextModeRasterizer rasterizer;
    rasterizer.render(grid, Cursor{}, false);
    RgbaImage cell(TextModeRasterizer::CellWidth, TextModeRasterizer::CellHeight);
    for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < cell.width(); ++x) cell.setPixel(x, y, rasterizer.frame().pixel(x, y));
    }
    return screen.serverPixels(cell);
}

// What the kernel counts for each thread of the process, by its id: its run time
// (/proc/<pid>/task/*/schedstat), its voluntary switches, and its name.
struct ThreadCounters {
    std::int64_t runNs = 0;
    long voluntarySwitches = 0;
    std::string name;
};
using Counters = std::map<std::string, ThreadCounters>;

long statusField(const std::string& path, const std::string& field) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    }
    return 0;
}

Counters counters(pid_t pid) {
    Counters result;
    const std::string base = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* tasks = ::opendir(base.c_str())) {
        while (const dirent* entry = ::readdir(tasks)) {
            if (entry->d_name[0] == '.') continue;
            const std::string task = base + "/" + entry->d_name;
            ThreadCounters& thread = result[entry->d_name];
            std::ifstream(task + "/schedstat") >> thread.runNs;
            std::ifstream(task + "/comm") >> thread.name;
            // What the thread waits in tells the threads apart, which all bear the program's name.
            std::string call;
            std::ifstream(task + "/syscall") >> call;
            thread.name += call == "0" ? "/read" : call == "202" ? "/futex" : "/" + call;
            thread.voluntarySwitches = statusField(task + "/status", "voluntary_ctxt_switches");
        }
        ::closedir(tasks);
    }
    return result;
}

// The run time and switches of the threads that lived through the whole span, and the switches
// by thread, for the figure's note.
struct Span {
    std::int64_t runNs = 0;
    long switches = 0;
    std::string byThread;
};

Span spanBetween(const Counters& from, const Counters& to) {
    Span span;
    for (const auto& [id, thread] : to) {
        const auto before = from.find(id);
        if (before == from.end()) continue;
        const long switches = thread.voluntarySwitches - before->second.voluntarySwitches;
        span.runNs += thread.runNs - before->second.runNs;
        span.switches += switches;
        if (switches > 0) {
            span.byThread += " " + thread.name + "(" + id + "):" + std::to_string(switches);
        }
    }
    return span;
}

// The lines the window adds to its trace file, read as they come.
class WindowTrace {
  public:
    explicit WindowTrace(std::filesystem::path path) : path_(std::move(path)) {}

    // From the first key the window took at or after `from` to the first picture it sent after
    // that key; none while the trace has not got that far.
    std::optional<double> keyToShownMs(Clock::time_point from) {
        readNew();
        const auto fromNs =
            std::chrono::duration_cast<std::chrono::nanoseconds>(from.time_since_epoch()).count();
        std::optional<long long> key;
        for (const auto& [what, ns] : lines_) {
            if (!key && what == "key" && ns >= fromNs) key = ns;
            if (key && what == "shown" && ns >= *key) {
                return static_cast<double>(ns - *key) / 1e6;
            }
        }
        return std::nullopt;
    }

  private:
    // The whole file each time: a line still being written is not taken until it ends.
    void readNew() {
        std::ifstream in(path_);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        lines_.clear();
        std::istringstream complete(text.substr(0, text.rfind('\n') + 1));
        std::string what;
        long long ns = 0;
        while (complete >> what >> ns) lines_.emplace_back(what, ns);
    }

    std::filesystem::path path_;
    std::vector<std::pair<std::string, long long>> lines_;
};

// Waits until the round has settled: the sound device has closed, a while after the last note of
// the title's tunes, and its thread has ended.
void settle(WindowSession& game) {
    const auto settleStart = Clock::now();
    std::size_t threads = 0;
    auto steadySince = Clock::now();
    while (Clock::now() - settleStart < SettleLimit) {
        const std::size_t now = counters(game.pid()).size();
        if (now != threads) {
            threads = now;
            steadySince = Clock::now();
        } else if (threads <= SettledThreads && Clock::now() - steadySince > SettleSpan) {
            return;
        }
        std::this_thread::sleep_for(milliseconds(50));
    }
    fail("the game did not settle");
}

// A round in the window: the herder stepped left and right inside the pen, where no elephant is in
// reach, each press timed until the window shows the herder in its new cell.
void measureRound(XServer& server, WindowProbe& screen, const ScratchDir& dir,
                  const TextLinesFixture& texts, int presses) {
    WindowSession game(gameOptions(dir, server));
    unsigned long window = 0;
    const auto started = Clock::now();
    while (window == 0 && Clock::now() - started < Timeout) window = screen.windowOf(game.pid());
    if (window == 0) fail("no window: " + game.standardError());
    screen.focus(window);
    const auto title = screen.serverPixels(
        windowPicture(titleScreen(texts), TextModeRasterizer::Width, TextModeRasterizer::Height));
    if (!eventually([&] {
            return screen.matches(window, 0, 0, TextModeRasterizer::Width,
                                  TextModeRasterizer::Height, title);
        })) {
        fail("no title screen");
    }
    HerdModel model(texts.statusLines());
    const auto playfield = screen.serverPixels(windowPicture(
        model.screen().shown(), TextModeRasterizer::Width, TextModeRasterizer::Height));
    screen.press("space");
    // The timer's cells are the only ones that may differ.
    const int timerRowPixels = TextModeRasterizer::CellHeight;
    if (!eventually([&] {
            const std::vector<std::uint32_t> below(
                playfield.begin() +
                    static_cast<std::ptrdiff_t>(timerRowPixels) * TextModeRasterizer::Width,
                playfield.end());
            return screen.matches(window, 0, timerRowPixels, TextModeRasterizer::Width,
                                  TextModeRasterizer::Height - timerRowPixels, below);
        })) {
        fail("the round did not start");
    }

    // The presses come in a settled round, so that they measure the window and not the tunes.
    settle(game);
    const std::vector<std::uint32_t> herder = cellPixels(screen, 0xEB);
    screen.watch(window);
    WindowTrace trace(dir.path() / TraceFile);
    std::vector<double> inside;
    std::vector<double> outside;
    for (int press = 0; press < presses; ++press) {
        std::this_thread::sleep_for(PressGap);
        const Step step = press % 2 == 0 ? Step::Left : Step::Right;
        model.press(step);
        const int x = (model.herder().column - 1) * TextModeRasterizer::CellWidth;
        const int y = (model.herder().row - 1) * TextModeRasterizer::CellHeight;
        const auto sent = screen.press(step == Step::Left ? "Left" : "Right");
        bool shown = false;
        while (!shown && screen.waitForChange(sent + Timeout)) {
            shown = screen.matches(window, x, y, TextModeRasterizer::CellWidth,
                                   TextModeRasterizer::CellHeight, herder);
        }
        if (!shown) fail("the herder did not step");
        outside.push_back(msBetween(sent, Clock::now()));
        // The step's frame is the first the window sent after the first key it took after the
        // press: the key source answers the key at the next poll and presents at the one after.
        std::optional<double> answer;
        if (!eventually([&] { return (answer = trace.keyToShownMs(sent)).has_value(); })) {
            fail("the window's trace has no key and picture for a press");
        }
        inside.push_back(*answer);
    }
    const double median = quantile(inside, 0.5);
    const double p95 = quantile(inside, 0.95);
    printRow("key event's arrival to the step's present",
             format("median %.3f ms, p95 %.3f ms, max %.3f ms", median, p95, quantile(inside, 1.0)),
             format("<= %.0f / %.0f ms", TargetLatencyMedianMs, TargetLatencyP95Ms),
             verdict(median <= TargetLatencyMedianMs && p95 <= TargetLatencyP95Ms));
    printRow("  XTEST press to the step seen (with Xvfb)",
             format("median %.3f ms, p95 %.3f ms, max %.3f ms", quantile(outside, 0.5),
                    quantile(outside, 0.95), quantile(outside, 1.0)),
             "", "");

    settle(game);
    const Counters from = counters(game.pid());
    const auto idleStart = Clock::now();
    std::this_thread::sleep_for(IdleSpan);
    const Counters to = counters(game.pid());
    const double seconds = std::chrono::duration<double>(Clock::now() - idleStart).count();
    const Span span = spanBetween(from, to);
    const double cpuPercent = static_cast<double>(span.runNs) / 1e9 / seconds * 100;
    const double wakeups = static_cast<double>(span.switches) / seconds;
    printRow("settled round: CPU of one core",
             format("%.4f %% (%.0f threads)", cpuPercent, static_cast<double>(to.size())),
             format("<= %.1f %%", TargetIdleCpuPercent),
             verdict(cpuPercent <= TargetIdleCpuPercent));
    printRow("settled round: wake-ups", format("%.2f a second", wakeups),
             format("<= %.0f /s", TargetWakeupsPerSecond),
             verdict(wakeups <= TargetWakeupsPerSecond));
    std::printf("  wake-ups in %.0f s by thread:%s\n", seconds, span.byThread.c_str());

    const auto asked = Clock::now();
    game.signal(SIGTERM);
    while (game.running() && Clock::now() - asked < Timeout) {
    }
    const double endMs = msBetween(asked, Clock::now());
    printRow("settled round: SIGTERM to the end", format("%.1f ms", endMs),
             format("<= %.0f ms", TargetEndMs), verdict(endMs <= TargetEndMs));
}
// Waits, spinning, until the program has ended; the milliseconds from `from`, and its status.
std::pair<double, int> endOf(WindowSession& game, Clock::time_point from) {
    while (game.running() && Clock::now() - from < Timeout) {
    }
    const double ms = msBetween(from, Clock::now());
    const std::optional<int> status = game.waitExit(milliseconds(0));
    if (!status) fail("the game did not end: " + game.standardError());
    if (!WIFEXITED(*status)) fail("the game ended by a signal");
    return {ms, WEXITSTATUS(*status)};
}

// Each run on an X server of its own, killed once the window shows the title screen (its second
// picture, after the black one it opens with), as a logout or a dropped ssh -X takes it away.
void measureLostDisplay(const ScratchDir& dir) {
    std::vector<double> times;
    const std::filesystem::path tracePath = dir.path() / TraceFile;
    for (int run = 0; run < EndRuns; ++run) {
        XServer server(ScreenWidth, ScreenHeight);
        std::filesystem::remove(tracePath);
        WindowSession game(gameOptions(dir, server));
        const auto shownTwice = [&] {
            std::ifstream in(tracePath);
            const std::string text((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            const auto first = text.find("shown");
            return first != std::string::npos && text.find("shown", first + 1) != std::string::npos;
        };
        if (!eventually(shownTwice)) fail("no title screen: " + game.standardError());
        server.kill();
        const auto [ms, status] = endOf(game, Clock::now());
        if (status != 0) fail("the lost display ended with status " + std::to_string(status));
        times.push_back(ms);
    }
    printRow("X server killed to the end (status 0)",
             format("median %.1f ms, max %.1f ms", quantile(times, 0.5), quantile(times, 1.0)),
             format("<= %.0f ms", TargetLostDisplayEndMs),
             verdict(quantile(times, 1.0) <= TargetLostDisplayEndMs));
}

// --window where nothing names a display or a video driver, as in an ssh or a console session.
void measureNoDisplay(const ScratchDir& dir) {
    std::vector<double> times;
    for (int run = 0; run < EndRuns; ++run) {
        const auto started = Clock::now();
        WindowSession game({dir.path(), {"--window"}, {}});
        const auto [ms, status] = endOf(game, started);
        if (status != NoDisplayStatus)
            fail("no display ended with status " + std::to_string(status));
        times.push_back(ms);
    }
    printRow("--window, no display: start to the end",
             format("median %.1f ms, max %.1f ms", quantile(times, 0.5), quantile(times, 1.0)),
             format("<= %.0f ms", TargetNoDisplayEndMs),
             verdict(quantile(times, 1.0) <= TargetNoDisplayEndMs));
}
}  // namespace

int main(int argc, char** argv) {
    const int presses = argc > 1 ? std::atoi(argv[1]) : DefaultPresses;
    if (!XServer::available({})) fail("needs Xvfb (package xvfb)");
    XServer server(ScreenWidth, ScreenHeight);
    WindowProbe screen(server.display());
    ScratchDir dir;
    const TextLinesFixture texts = TextLinesFixture::standard();
    dir.write("elephant.led", texts.fileBytes());
    std::printf("%-44s %-36s %-14s %s\n", "figure", "measured", "target", "");
    measureStart(server, screen, dir, texts);
    measureRound(server, screen, dir, texts, presses);
    measureLostDisplay(dir);
    measureNoDisplay(dir);
    return 0;
}
