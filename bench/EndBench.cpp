// Measures how soon a request to end the program is honoured while the game is in long work: a
// read of a huge text file, a wait for room in the note queue, a write the terminal does not take
// (its queue full, or its output stopped).
// For each, the time from the signal to the game's exit, over several runs, beside the bound of
// 0.5 s. Not a test: run it by hand, from a build without sanitizers.
//
//   end_bench [runs]   (default 10 runs of each work and signal)
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "tests/e2e/BusyGame.h"

namespace {
using Clock = std::chrono::steady_clock;

constexpr int DefaultRuns = 10;
constexpr double BoundMs = 500.0;

struct Request {
    int signal;
    const char* name;
};
constexpr Request Requests[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGQUIT, "SIGQUIT"}};

using Figures::quantile;
}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : DefaultRuns;
    bool allWithin = true;
    std::printf("%-13s %-8s %8s %8s %8s   bound %.0f ms\n", "work", "signal", "median", "p90",
                "max", BoundMs);
    for (Work work : {Work::HugeRead, Work::NoteQueue, Work::BlockedWrite, Work::StoppedOutput}) {
        for (const Request& request : Requests) {
            std::vector<double> ends;
            for (int run = 0; run < runs; ++run) {
                BusyGame busy(work);
                const std::string failure = busy.start();
                if (!failure.empty()) {
                    std::fprintf(stderr, "%s: %s\n", workName(work), failure.c_str());
                    return 1;
                }
                PtySession& game = busy.session();
                const auto sent = Clock::now();
                game.signal(request.signal);
                const auto status = game.waitExitUnread();
                const auto ended = Clock::now();
                if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
                    std::fprintf(stderr, "%s %s: no end with status 0\n", workName(work),
                                 request.name);
                    return 1;
                }
                ends.push_back(std::chrono::duration<double, std::milli>(ended - sent).count());
            }
            const double max = *std::max_element(ends.begin(), ends.end());
            allWithin = allWithin && max <= BoundMs;
            std::printf("%-13s %-8s %6.1f ms %5.1f ms %5.1f ms\n", workName(work), request.name,
                        quantile(ends, 0.5), quantile(ends, 0.9), max);
        }
    }
    std::printf(allWithin ? "every end within the bound\n"
                          : "some end took longer than the bound\n");
    return allWithin ? 0 : 1;
}
