// Measures the game binary in a pseudo-terminal and prints each figure beside its target: the
// time from start to the first complete screen, the time from an arrow key to the first byte of
// output, beside the same figure of bsdgames' worm (the terminal peer) measured in the same run,
// the bytes one herder step sends, the CPU and wake-ups of a settled round, the flight speed of a
// free elephant, the CPU while the herder chases elephants, and the peak resident memory. Not a
// test: run it by hand on a quiet machine, from a build without sanitizers.
//
//   elephant_bench [--keys] [--after-music] [--size COLUMNSxROWS] [presses]
//     presses: arrow presses each for the game and for worm (default 300); --keys: only that
//     figure; --after-music: that figure taken once the title's tunes have ended; --size: the
//     game's terminal (default 80x25), where a larger one has the board centred
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/Figures.h"
#include "tests/e2e/BoardPlace.h"
#include "tests/e2e/GameFixture.h"
#include "tests/e2e/HerdModel.h"
#include "tests/e2e/HerdingScripts.h"
#include "tests/e2e/PtySession.h"

namespace {
using Figures::format;
using Figures::msBetween;
using Figures::quantile;
using Figures::verdict;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int StartRuns = 20;
constexpr int DefaultPresses = 300;
// The presses go to the game and to worm in turns of this many, so that both meet the same
// moments of the machine.
constexpr int PressesPerTurn = 10;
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

// The game's terminal: its rows and columns.
struct TerminalShape {
    int rows = 25;
    int columns = 80;
};

PtyOptions benchOptions(const ScratchDir& dir, TerminalShape shape) {
    PtyOptions options = gameOptions(dir);
    options.rows = shape.rows;
    options.columns = shape.columns;
    return options;
}

// Waits until the terminal shows the board's screen at its place and nothing beside it.
bool waitFor(PtySession& game, const std::vector<std::string>& screen) {
    const std::vector<std::string> placed = placedScreen(game, screen);
    const std::vector<CellSpan> timer = placedSpans(game, {HerdModel::Timer});
    return game.waitFor(
        [&](const PtySession& s) {
            return screenDifference(placed, s.screenCodes(), timer).empty();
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

void measureStart(const TextLinesFixture& texts, const ScratchDir& dir, TerminalShape shape) {
    std::vector<double> times;
    const auto title = titleScreen(texts);
    for (int run = 0; run < StartRuns; ++run) {
        const auto started = Clock::now();
        PtySession game(benchOptions(dir, shape));
        const std::vector<std::string> placed = placedScreen(game, title);
        std::optional<double> complete;
        while (!complete && Clock::now() - started < Timeout) {
            if (!game.waitReadable(milliseconds(100))) continue;
            const auto readAt = Clock::now();
            game.pump(milliseconds(0));
            if (screenDifference(placed, game.screenCodes()).empty()) {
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
// The time the kernel has counted for all threads of a process: on a CPU, and ready to run but
// waiting for one (/proc/<pid>/task/*/schedstat).
struct SchedTimes {
    std::int64_t runNs = 0;
    std::int64_t waitNs = 0;
};

SchedTimes schedTimes(pid_t pid) {
    SchedTimes times;
    const std::string base = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* tasks = ::opendir(base.c_str())) {
        while (const dirent* entry = ::readdir(tasks)) {
            if (entry->d_name[0] == '.') continue;
            std::ifstream schedstat(base + "/" + entry->d_name + "/schedstat");
            std::int64_t run = 0;
            std::int64_t wait = 0;
            schedstat >> run >> wait;
            times.runNs += run;
            times.waitNs += wait;
        }
        ::closedir(tasks);
    }
    return times;
}

// One answer to a key: its time, and what the program's threads spent of it on a CPU and waiting
// for one; the rest it slept, or the kernel had not yet woken it.
struct Answer {
    double ms = 0;
    double runMs = 0;
    double waitMs = 0;
};

// One press through the terminal: the key written once the screen has settled after the press
// before, and the time until the first byte of output answers it.
Answer timedPress(PtySession& session, std::string_view key) {
    drain(session);
    const SchedTimes before = schedTimes(session.pid());
    const auto sent = Clock::now();
    session.write(key);
    if (!session.waitReadable(Timeout)) fail("no answer to a key", session);
    const auto answered = Clock::now();
    const SchedTimes after = schedTimes(session.pid());
    constexpr double NsPerMs = 1e6;
    return {msBetween(sent, answered), static_cast<double>(after.runNs - before.runNs) / NsPerMs,
            static_cast<double>(after.waitNs - before.waitNs) / NsPerMs};
}

std::vector<double> times(const std::vector<Answer>& answers) {
    std::vector<double> ms;
    ms.reserve(answers.size());
    for (const Answer& answer : answers) ms.push_back(answer.ms);
    return ms;
}

// The game's presses: left and right inside the pen, where no elephant is in reach; each step's
// bytes are counted too.
class GamePresses {
  public:
    GamePresses(PtySession& game, const TextLinesFixture& texts)
        : game_(game), model_(texts.statusLines()) {}

    void press() {
        const Step step = presses_ % 2 == 0 ? Step::Left : Step::Right;
        model_.press(step);
        drain(game_);
        const std::string timerBefore = boardRowCodes(game_, HerdModel::Timer.row);
        const std::size_t bytesBefore = game_.bytesOut();
        const Answer answer = timedPress(game_, arrowFor(step));
        if (!waitFor(game_, model_.screen().shown())) fail("the herder did not step", game_);
        drain(game_);
        const bool first = presses_++ == 0;
        // A timer update in the same span would count its own bytes, and its own output could be
        // taken for the key's answer.
        if (boardRowCodes(game_, HerdModel::Timer.row) != timerBefore) return;
        answers.push_back(answer);
        const auto bytes = static_cast<double>(game_.bytesOut() - bytesBefore);
        // The round's first step starts from no known terminal cursor: it is the warm-up.
        if (first) {
            firstStepBytes = bytes;
        } else {
            stepBytes.push_back(bytes);
        }
    }

    std::vector<Answer> answers;
    std::vector<double> stepBytes;
    double firstStepBytes = 0;

  private:
    PtySession& game_;
    HerdModel model_;
    int presses_ = 0;
};

// bsdgames' worm, the terminal game beside which the game's answer to a key is measured. It asks
// for the terminal's application cursor keys, so its arrows come as SS3 sequences, as a terminal
// sends them then.
constexpr const char* WormBinary = "/usr/games/worm";
constexpr char WormHead = '@';
constexpr int WormRows = 24;
// Inside worm's border on an 80x24 terminal.
constexpr int WormTopRow = 3;
constexpr int WormBottomRow = 23;
constexpr int WormRightColumn = 78;
// Lanes of two rows, each three rows below the one before, the worm never crossing its own track.
constexpr int LaneSpacing = 3;

std::string_view wormArrow(Step step) {
    switch (step) {
        case Step::Up:
            return "\x1bOA";
        case Step::Down:
            return "\x1bOB";
        case Step::Right:
            return "\x1bOC";
        case Step::Left:
            return "\x1bOD";
    }
    return {};
}

struct Cell {
    int row;
    int column;
};

Cell moved(Cell cell, Step step) {
    switch (step) {
        case Step::Up:
            return {cell.row - 1, cell.column};
        case Step::Down:
            return {cell.row + 1, cell.column};
        case Step::Left:
            return {cell.row, cell.column - 1};
        case Step::Right:
            return {cell.row, cell.column + 1};
    }
    return cell;
}

// A route from the worm's start (heading right, its body to the left) that never enters a cell
// it has passed: up to the top row, then lanes of two rows to the right and back, a zigzag inside
// each lane, every lane to the right of the way up.
std::vector<Step> wormRoute(Cell head, int steps) {
    std::vector<Step> route;
    auto add = [&](Step step) {
        route.push_back(step);
        head = moved(head, step);
    };
    while (head.row > WormTopRow) add(Step::Up);
    const int leftEnd = head.column + 2;
    Step across = Step::Right;
    Step away = Step::Down;  // toward the lane's other row
    while (static_cast<int>(route.size()) < steps) {
        const Step back = away == Step::Down ? Step::Up : Step::Down;
        const int direction = across == Step::Right ? 1 : -1;
        const auto fits = [&](int columns) {
            const int column = head.column + direction * columns;
            return column >= leftEnd && column <= WormRightColumn;
        };
        // The zigzag keeps a column spare for the step along that leads out of the lane.
        while (fits(3) && static_cast<int>(route.size()) < steps) {
            for (const Step step : {across, away, across, back}) add(step);
        }
        if (static_cast<int>(route.size()) >= steps || head.row + LaneSpacing > WormBottomRow)
            break;
        // One more step along, then down past the lane's other row into the next lane.
        add(across);
        for (int row = 0; row < LaneSpacing; ++row) add(Step::Down);
        across = across == Step::Right ? Step::Left : Step::Right;
        away = Step::Up;
    }
    return route;
}

std::optional<Cell> findHead(const PtySession& worm) {
    for (int row = 1; row <= worm.rows(); ++row) {
        const std::size_t column = worm.rowCodes(row).find(WormHead);
        if (column != std::string::npos) return Cell{row, static_cast<int>(column) + 1};
    }
    return std::nullopt;
}

// worm's presses along its route; each answer is waited for until the head stands where the step
// took it.
class WormPresses {
  public:
    explicit WormPresses(int presses) : worm_(wormOptions()) {
        if (!worm_.waitFor([](const PtySession& s) { return findHead(s).has_value(); }, Timeout)) {
            fail("worm did not start", worm_);
        }
        drain(worm_);
        head_ = *findHead(worm_);
        route_ = wormRoute(head_, presses);
        if (static_cast<int>(route_.size()) < presses) fail("no route for worm", worm_);
    }

    void press() {
        const Step step = route_[next_++];
        head_ = moved(head_, step);
        answers.push_back(timedPress(worm_, wormArrow(step)));
        const Cell at = head_;
        if (!worm_.waitFor(
                [&](const PtySession& s) { return s.cellAt(at.row, at.column) == WormHead; },
                Timeout)) {
            fail("worm's head did not follow its route", worm_);
        }
    }

    std::vector<Answer> answers;

  private:
    static PtyOptions wormOptions() {
        PtyOptions options;
        options.program = WormBinary;
        options.rows = WormRows;
        options.environment = {{"TERM", "xterm"}};
        return options;
    }

    PtySession worm_;
    Cell head_{};
    std::vector<Step> route_;
    std::size_t next_ = 0;
};

// The spread of the answers, and where the slowest tenth spent its time: on a CPU, waiting for one,
// or neither (asleep, or not yet woken by the kernel).
void printSpread(const char* figure, const std::vector<Answer>& answers) {
    const std::vector<double> ms = times(answers);
    // The share of answers slower than this: when it is near 5 %, the 95th percentile falls
    // between the ordinary answers and the slow ones and jumps from run to run.
    constexpr double SlowMs = 1.0;
    const auto slowAnswers =
        std::count_if(ms.begin(), ms.end(), [](double t) { return t > SlowMs; });
    printRow(figure,
             format("p90 %.3f, p99 %.3f, max %.3f ms", quantile(ms, 0.9), quantile(ms, 0.99),
                    quantile(ms, 1.0)),
             format("over 1 ms: %.1f %%",
                    100 * static_cast<double>(slowAnswers) / static_cast<double>(ms.size())),
             "");
    const double p90 = quantile(ms, 0.9);
    Answer slow;
    int count = 0;
    for (const Answer& answer : answers) {
        if (answer.ms < p90) continue;
        slow.ms += answer.ms;
        slow.runMs += answer.runMs;
        slow.waitMs += answer.waitMs;
        ++count;
    }
    if (count == 0) return;
    const double n = count;
    printRow(
        "    slowest tenth, mean: answer",
        format("%.3f ms: on CPU %.3f, runnable %.3f", slow.ms / n, slow.runMs / n, slow.waitMs / n),
        "", "");
}

// The answer to an arrow key, the game's beside worm's, in turns of a few presses each; and the
// bytes of a herder step.
void measureKeys(PtySession& game, const TextLinesFixture& texts, int presses) {
    GamePresses ours(game, texts);
    std::optional<WormPresses> peer;
    if (::access(WormBinary, X_OK) == 0) peer.emplace(presses);
    for (int done = 0; done < presses; done += PressesPerTurn) {
        const int turn = std::min(PressesPerTurn, presses - done);
        for (int press = 0; press < turn; ++press) ours.press();
        if (peer) {
            for (int press = 0; press < turn; ++press) peer->press();
        }
    }
    const std::vector<double> latencies = times(ours.answers);
    const double latencyMedian = quantile(latencies, 0.5);
    const double latencyP95 = quantile(latencies, 0.95);
    if (peer) {
        const std::vector<double> wormLatencies = times(peer->answers);
        const double wormMedian = quantile(wormLatencies, 0.5);
        const double wormP95 = quantile(wormLatencies, 0.95);
        printRow("arrow key to first output byte",
                 format("median %.3f ms, p95 %.3f ms", latencyMedian, latencyP95),
                 std::string("p95 <= worm's"), verdict(latencyP95 <= wormP95));
        printRow("  worm, in the same run",
                 format("median %.3f ms, p95 %.3f ms", wormMedian, wormP95), "", "");
        std::printf("%-42s %zu presses of the game measured of %d, %zu of worm\n", "",
                    latencies.size(), presses, wormLatencies.size());
        printSpread("  the game's spread", ours.answers);
        printSpread("  worm's spread", peer->answers);
    } else {
        printRow(
            "arrow key to first output byte",
            format("median %.3f ms, p95 %.3f ms", latencyMedian, latencyP95),
            format("<= %.2f / %.2f ms", TargetLatencyMedianMs, TargetLatencyP95Ms),
            verdict(latencyMedian <= TargetLatencyMedianMs && latencyP95 <= TargetLatencyP95Ms));
        std::printf("%-42s %zu presses measured of %d; no %s (bsdgames) to compare with\n", "",
                    latencies.size(), presses, WormBinary);
    }
    const double bytesMedian = quantile(ours.stepBytes, 0.5);
    const double bytesMax = quantile(ours.stepBytes, 1.0);
    printRow(
        "bytes per herder step (no elephant moves)",
        format("median %.0f, max %.0f (first %.0f)", bytesMedian, bytesMax, ours.firstStepBytes),
        format("<= %.0f", TargetBytesPerStep), verdict(bytesMax <= TargetBytesPerStep));
}

// Waits until the title's tunes have ended and the sound device has been closed again, so that
// the game keeps only its own threads.
void waitForSilence(PtySession& game) {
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
}

// A settled round: nothing moves, the timer ticks, and the title's tunes have ended, so the sound
// device has been closed again (its threads gone).
void measureIdle(PtySession& game) {
    waitForSilence(game);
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
        const std::string row = boardRowCodes(game, before.row);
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
             format("%.1f cells per s over %.0f cells",
                    static_cast<double>(moves.size() - 2) / flightSeconds,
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
    // "--keys" measures only the answer to a key, the game's and worm's; "--after-music" takes
    // that figure once the title's tunes have ended and the sound's threads are gone; "--size"
    // gives the game's terminal.
    bool keysOnly = false;
    bool afterMusic = false;
    int presses = DefaultPresses;
    TerminalShape shape;
    for (int index = 1; index < argc; ++index) {
        if (std::string_view(argv[index]) == "--keys") {
            keysOnly = true;
        } else if (std::string_view(argv[index]) == "--after-music") {
            afterMusic = true;
        } else if (std::string_view(argv[index]) == "--size" && index + 1 < argc) {
            int columns = 0;
            int rows = 0;
            if (std::sscanf(argv[++index], "%dx%d", &columns, &rows) != 2 || columns < 80 ||
                rows < 25) {
                std::fprintf(stderr,
                             "elephant_bench: --size takes COLUMNSxROWS of 80x25 or more\n");
                return 2;
            }
            shape = TerminalShape{rows, columns};
        } else {
            presses = std::max(2, std::atoi(argv[index]));
        }
    }
    ScratchDir dir;
    const auto texts = TextLinesFixture::standard();
    dir.write("elephant.led", texts.fileBytes());

    std::printf("elephant_bench: %s in %dx%d\n\n", ELEPHANT_BINARY, shape.columns, shape.rows);
    std::printf("%-42s %-34s %-18s %s\n", "figure", "measured", "target", "");
    if (!keysOnly) measureStart(texts, dir, shape);

    PtySession game(benchOptions(dir, shape));
    startRound(game, texts);
    drain(game);
    if (afterMusic) waitForSilence(game);
    measureKeys(game, texts, presses);
    if (keysOnly) return 0;
    measureIdle(game);
    measureFlight(game, texts);
    measureChase(game, texts);

    const double residentMb = static_cast<double>(counters(game.pid()).residentPeakKb) / 1024;
    printRow("peak resident memory (VmHWM)", format("%.2f MB", residentMb),
             format("<= %.0f MB", TargetResidentMb), verdict(residentMb <= TargetResidentMb));
    return 0;
}
