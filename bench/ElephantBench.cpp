// Measures the game binary in a pseudo-terminal and prints each figure beside its target: the
// time from start to the first complete screen, the time from an arrow key to the first byte of
// output, the bytes one herder step sends, the CPU and wake-ups of a settled round, the flight
// speed of a free elephant, the CPU while the herder chases elephants, and the peak resident
// memory. Not a test: run it by hand on a quiet machine, from a build without sanitizers.
//
//   elephant_bench [presses]   (default 400 arrow presses for the latency)
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/GameFixture.h"
#include "tests/e2e/HerdModel.h"
#include "tests/e2e/HerdingScripts.h"
#include "tests/e2e/PtySession.h"

namespace {
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int StartRuns = 20;
constexpr int DefaultPresses = 400;
constexpr auto IdleSpan = std::chrono::seconds(10);
// The sound device closes a while after the last note; the game then keeps only its own threads.
constexpr auto SoundSettleLimit = std::chrono::seconds(20);
constexpr auto SoundSettleSpan = std::chrono::seconds(1);
constexpr long SettledThreads = 2;
constexpr milliseconds Quiet{3};
constexpr milliseconds Timeout{10000};
constexpr int F4 = 4;

constexpr double TargetStartMs = 5.0;
constexpr double TargetLatencyMedianMs = 0.25;
constexpr double TargetLatencyP95Ms = 0.5;
constexpr double TargetBytesPerStep = 12;
constexpr double TargetIdleCpuPercent = 0.02;
constexpr double TargetWakeupsPerSecond = 3;
constexpr double TargetResidentMb = 6;

// Herder route from its start, out of the pen and round it to the cell above elephant 1, which
// row 21 keeps from fleeing downwards; then one step left sets it off to the right along row 20.
constexpr std::string_view RouteAboveElephantOne = "UUUULLLLLLLLLLLLDDDDDDDRRRRRDDDD";
constexpr int FlightElephant = 1;

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

// What the kernel counts for every thread of the process.
struct ProcessCounters {
    double cpuSecondsFromTicks = 0;                 // utime + stime of /proc/<pid>/stat
    double cpuSecondsExact = 0;                     // run time of /proc/<pid>/task/*/schedstat
    std::map<std::string, long> voluntarySwitches;  // of /proc/<pid>/task/*/status, by thread
    long residentPeakKb = 0;                        // VmHWM of /proc/<pid>/status
    long threads = 0;                               // Threads of /proc/<pid>/status
};

// The switches of the threads that lived through the whole span; a thread that ended within it
// would take its count along.
long switchesBetween(const ProcessCounters& from, const ProcessCounters& to) {
    long switches = 0;
    for (const auto& [thread, count] : to.voluntarySwitches) {
        const auto before = from.voluntarySwitches.find(thread);
        switches += count - (before == from.voluntarySwitches.end() ? 0 : before->second);
    }
    return switches;
}

long statusField(const std::string& path, const std::string& field) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    }
    return 0;
}

ProcessCounters counters(pid_t pid) {
    ProcessCounters result;
    const std::string base = "/proc/" + std::to_string(pid);
    {
        std::ifstream in(base + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Fields after the command name, which may hold blanks, are counted from its ')'.
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        unsigned long utime = 0;
        unsigned long stime = 0;
        for (int index = 3; fields >> field; ++index) {
            if (index == 14) utime = std::stoul(field);
            if (index == 15) {
                stime = std::stoul(field);
                break;
            }
        }
        result.cpuSecondsFromTicks =
            static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }
    if (DIR* tasks = ::opendir((base + "/task").c_str())) {
        while (const dirent* entry = ::readdir(tasks)) {
            if (entry->d_name[0] == '.') continue;
            const std::string task = base + "/task/" + entry->d_name;
            std::ifstream schedstat(task + "/schedstat");
            unsigned long long runNs = 0;
            schedstat >> runNs;
            result.cpuSecondsExact += static_cast<double>(runNs) / 1e9;
            result.voluntarySwitches[entry->d_name] =
                statusField(task + "/status", "voluntary_ctxt_switches");
        }
        ::closedir(tasks);
    }
    result.residentPeakKb = statusField(base + "/status", "VmHWM");
    result.threads = statusField(base + "/status", "Threads");
    return result;
}

// Reads output until none has come for the quiet span.
void drain(PtySession& game) {
    while (game.pump(Quiet)) {
    }
}

bool waitFor(PtySession& game, const std::vector<std::string>& screen) {
    return game.waitFor(
        [&](const PtySession& s) {
            return screenDifference(screen, s.screenCodes(), {HerdModel::Timer}).empty();
        },
        Timeout);
}

[[noreturn]] void fail(const std::string& what, const PtySession& game) {
    std::fprintf(stderr, "elephant_bench: %s\n%s", what.c_str(), game.dump().c_str());
    std::exit(1);
}

void startRound(PtySession& game, const TextLinesFixture& texts) {
    if (!waitFor(game, titleScreen(texts))) fail("no title screen", game);
    game.write(" ");
    if (!waitFor(game, HerdModel(texts.statusLines()).screen().shown())) {
        fail("the round did not start", game);
    }
}

// Sends the keys one by one, each once the screen has settled after the one before.
void herd(PtySession& game, HerdModel& model, std::string_view keys) {
    for (const Step step : stepsOf(keys)) {
        const bool won = model.press(step);
        game.write(arrowFor(step));
        if (won) return;
        if (!waitFor(game, model.screen().shown())) fail("the herd went astray", game);
    }
}

void printRow(const char* figure, const std::string& measured, const std::string& target,
              const char* result) {
    std::printf("%-42s %-34s %-18s %s\n", figure, measured.c_str(), target.c_str(), result);
}

std::string format(const char* pattern, double a, double b = 0, double c = 0) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

void measureStart(const TextLinesFixture& texts, const ScratchDir& dir) {
    std::vector<double> times;
    const auto title = titleScreen(texts);
    for (int run = 0; run < StartRuns; ++run) {
        const auto started = Clock::now();
        PtySession game(gameOptions(dir));
        std::optional<double> complete;
        while (!complete && Clock::now() - started < Timeout) {
            if (!game.waitReadable(milliseconds(100))) continue;
            const auto readAt = Clock::now();
            game.pump(milliseconds(0));
            if (screenDifference(title, game.screenCodes()).empty()) {
                complete = msBetween(started, readAt);
            }
        }
        if (!complete) fail("no title screen", game);
        times.push_back(*complete);
    }
    const double median = quantile(times, 0.5);
    printRow("start to first complete screen",
             format("median %.2f ms, max %.2f ms", median, quantile(times, 1.0)),
             format("<= %.0f ms", TargetStartMs), verdict(median <= TargetStartMs));
}
// Latency and bytes per step: left and right inside the pen, where no elephant is in reach.
void measureKeys(PtySession& game, const TextLinesFixture& texts, int presses) {
    std::vector<double> latencies;
    std::vector<double> stepBytes;
    double firstStepBytes = 0;
    HerdModel model(texts.statusLines());
    for (int press = 0; press < presses; ++press) {
        const Step step = press % 2 == 0 ? Step::Left : Step::Right;
        model.press(step);
        drain(game);
        const std::string timerBefore = game.rowCodes(HerdModel::Timer.row);
        const std::size_t bytesBefore = game.bytesOut();
        const auto sent = Clock::now();
        game.write(arrowFor(step));
        if (!game.waitReadable(Timeout)) fail("no answer to a key", game);
        const auto answered = Clock::now();
        if (!waitFor(game, model.screen().shown())) fail("the herder did not step", game);
        drain(game);
        // A timer update in the same span would count its own bytes and perhaps its own wake-up.
        if (game.rowCodes(HerdModel::Timer.row) != timerBefore) continue;
        latencies.push_back(msBetween(sent, answered));
        // The round's first step starts from no known terminal cursor: it is the warm-up.
        if (press == 0) {
            firstStepBytes = static_cast<double>(game.bytesOut() - bytesBefore);
            continue;
        }
        stepBytes.push_back(static_cast<double>(game.bytesOut() - bytesBefore));
    }
    const double latencyMedian = quantile(latencies, 0.5);
    const double latencyP95 = quantile(latencies, 0.95);
    printRow("arrow key to first output byte",
             format("median %.3f ms, p95 %.3f ms", latencyMedian, latencyP95),
             format("<= %.2f / %.2f ms", TargetLatencyMedianMs, TargetLatencyP95Ms),
             verdict(latencyMedian <= TargetLatencyMedianMs && latencyP95 <= TargetLatencyP95Ms));
    std::printf("%-42s %zu presses measured of %d\n", "", latencies.size(), presses);
    const double bytesMedian = quantile(stepBytes, 0.5);
    const double bytesMax = quantile(stepBytes, 1.0);
    printRow("bytes per herder step (no elephant moves)",
             format("median %.0f, max %.0f (first %.0f)", bytesMedian, bytesMax, firstStepBytes),
             format("<= %.0f", TargetBytesPerStep), verdict(bytesMax <= TargetBytesPerStep));
}

// A settled round: nothing moves, the timer ticks, and the title's tunes have ended, so the sound
// device has been closed again (its threads gone).
void measureIdle(PtySession& game) {
    drain(game);
    const auto settleStart = Clock::now();
    long threadsBefore = -1;
    auto steadySince = Clock::now();
    while (Clock::now() - settleStart < SoundSettleLimit) {
        const long threads = counters(game.pid()).threads;
        if (threads != threadsBefore) {
            threadsBefore = threads;
            steadySince = Clock::now();
        } else if (threads <= SettledThreads && Clock::now() - steadySince > SoundSettleSpan) {
            break;
        }
        game.pump(milliseconds(100));
    }
    const ProcessCounters idleFrom = counters(game.pid());
    const auto idleStart = Clock::now();
    while (Clock::now() - idleStart < IdleSpan) game.pump(milliseconds(100));
    const ProcessCounters idleTo = counters(game.pid());
    const double idleSeconds = std::chrono::duration<double>(Clock::now() - idleStart).count();
    const double idleCpu = 100 * (idleTo.cpuSecondsExact - idleFrom.cpuSecondsExact) / idleSeconds;
    const double idleCpuTicks =
        100 * (idleTo.cpuSecondsFromTicks - idleFrom.cpuSecondsFromTicks) / idleSeconds;
    const double wakeups = static_cast<double>(switchesBetween(idleFrom, idleTo)) / idleSeconds;
    if (idleTo.threads != idleFrom.threads) {
        std::printf("note: the thread count changed from %ld to %ld while idling\n",
                    idleFrom.threads, idleTo.threads);
    }
    printRow("idle CPU, settled round, 10 s",
             format("%.4f %% of a core (ticks: %.2f %%)", idleCpu, idleCpuTicks),
             format("<= %.2f %%", TargetIdleCpuPercent), verdict(idleCpu <= TargetIdleCpuPercent));
    printRow("idle wake-ups (voluntary switches)", format("%.1f per s", wakeups),
             format("<= %.0f per s", TargetWakeupsPerSecond),
             verdict(wakeups <= TargetWakeupsPerSecond));
}

// A free elephant's flight: elephant 1, set off along row 20 with nothing in its way.
void measureFlight(PtySession& game, const TextLinesFixture& texts) {
    game.write(PtySession::functionKey(F4));
    HerdModel flight(texts.statusLines());
    if (!waitFor(game, flight.screen().shown())) fail("F4 did not start a round", game);
    herd(game, flight, RouteAboveElephantOne);
    const Piece before = flight.elephants()[FlightElephant];
    if (before != HerdModel(texts.statusLines()).elephants()[FlightElephant]) {
        fail("the route disturbed the elephant", game);
    }
    flight.press(Step::Left);
    const Piece after = flight.elephants()[FlightElephant];
    drain(game);
    game.write(PtySession::Left);
    std::vector<Clock::time_point> moves;
    int column = before.column;
    const auto flightStart = Clock::now();
    while (column != after.column && Clock::now() - flightStart < Timeout) {
        if (!game.waitReadable(milliseconds(100))) continue;
        const auto readAt = Clock::now();
        game.pump(milliseconds(0));
        const std::string row = game.rowCodes(before.row);
        const auto found = row.find("\xCB\xCB\x3F", static_cast<std::size_t>(column - 1));
        if (found == std::string::npos) continue;
        const int now = static_cast<int>(found) + 1;
        for (int step = column; step < now; ++step) moves.push_back(readAt);
        column = now;
    }
    // The first step comes in the key's own pass, off the frame schedule; the others fall one a
    // pass, which is the speed asked for.
    if (column != after.column || moves.size() < 3) fail("the elephant did not fly", game);
    const double flightSeconds = msBetween(moves[1], moves.back()) / 1000;
    printRow("free elephant's flight",
             format("%.1f cells per s over %.0f cells", (moves.size() - 2) / flightSeconds,
                    static_cast<double>(moves.size())),
             "", "");
}

// The herder chasing elephants: the scripted round won, key after settled key.
void measureChase(PtySession& game, const TextLinesFixture& texts) {
    game.write(PtySession::functionKey(F4));
    HerdModel chase(texts.statusLines());
    if (!waitFor(game, chase.screen().shown())) fail("F4 did not start a round", game);
    const ProcessCounters chaseFrom = counters(game.pid());
    const auto chaseStart = Clock::now();
    for (const std::string_view part : WinningRound) herd(game, chase, part);
    if (!chase.allPenned()) fail("the scripted round was not won", game);
    chase.showResult(texts.lines[TextLinesFixture::Result]);
    if (!waitFor(game, chase.screen().shown())) fail("the round was not won", game);
    const ProcessCounters chaseTo = counters(game.pid());
    const double chaseSeconds = std::chrono::duration<double>(Clock::now() - chaseStart).count();
    printRow("CPU while chasing elephants",
             format("%.2f %% of a core over %.1f s",
                    100 * (chaseTo.cpuSecondsExact - chaseFrom.cpuSecondsExact) / chaseSeconds,
                    chaseSeconds),
             "", "");
}

}  // namespace

int main(int argc, char** argv) {
    const int presses = argc > 1 ? std::max(2, std::atoi(argv[1])) : DefaultPresses;
    ScratchDir dir;
    const auto texts = TextLinesFixture::standard();
    dir.write("elephant.led", texts.fileBytes());

    std::printf("elephant_bench: %s\n\n", ELEPHANT_BINARY);
    std::printf("%-42s %-34s %-18s %s\n", "figure", "measured", "target", "");
    measureStart(texts, dir);

    PtySession game(gameOptions(dir));
    startRound(game, texts);
    drain(game);
    measureKeys(game, texts, presses);
    measureIdle(game);
    measureFlight(game, texts);
    measureChase(game, texts);

    const double residentMb = static_cast<double>(counters(game.pid()).residentPeakKb) / 1024;
    printRow("peak resident memory (VmHWM)", format("%.2f MB", residentMb),
             format("<= %.0f MB", TargetResidentMb), verdict(residentMb <= TargetResidentMb));
    return 0;
}
