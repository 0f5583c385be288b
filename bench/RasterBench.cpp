// Measures the text-mode rasterizer on one core: whole 720x400 frames a second (every cell
// changed), single-cell updates a second (one cell changed, the rest compared and left), and the
// whole frame enlarged twice for an upload; and the 4:3 picture of a 1920x1080 screen (1440x1080,
// sharp bilinear), whole and for the band of rows one changed cell reaches. Each figure is the
// median of a few timed runs.
//
//   raster_bench
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "console/ScreenGrid.h"
#include "console/raster/AspectScaler.h"
#include "console/raster/ImageScaler.h"
#include "console/raster/TextModeRasterizer.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr int Runs = 5;
constexpr auto RunLength = std::chrono::milliseconds(300);
constexpr double FullFrameTarget = 2'000;
constexpr double CellUpdateTarget = 100'000;
// The 4:3 step: a whole frame in at most 2 ms, the band of one changed cell in at most 0.2 ms.
constexpr double FourByThreeFrameTarget = 500;
constexpr double FourByThreeCellTarget = 5'000;
constexpr int FourByThreeWidth = 1440;
constexpr int FourByThreeHeight = 1080;
constexpr int CellCount = ScreenGrid::Rows * ScreenGrid::Columns;

// A grid whose every cell differs from the one before and after it in the sequence.
ScreenGrid patternGrid(int seed) {
    ScreenGrid grid;
    for (int i = 0; i < CellCount; ++i) {
        grid.cells[static_cast<std::size_t>(i)].code = static_cast<std::uint8_t>(i * 7 + seed);
    }
    return grid;
}

// Calls step until the run's time is up and returns the calls a second; the median of Runs runs.
double perSecond(const std::function<void(long)>& step) {
    std::vector<double> rates;
    long calls = 0;
    for (int run = 0; run < Runs; ++run) {
        const Clock::time_point start = Clock::now();
        long n = 0;
        Clock::time_point now = start;
        while (now - start < RunLength) {
            for (int i = 0; i < 64; ++i) step(calls++);
            n += 64;
            now = Clock::now();
        }
        rates.push_back(static_cast<double>(n) /
                        std::chrono::duration<double>(now - start).count());
    }
    std::sort(rates.begin(), rates.end());
    return rates[rates.size() / 2];
}

void report(const char* what, double rate, double target) {
    if (target > 0) {
        std::printf("%-44s %12.0f /s   target >= %.0f /s   %s\n", what, rate, target,
                    rate >= target ? "ok" : "MISSED");
    } else {
        std::printf("%-44s %12.0f /s\n", what, rate);
    }
}
}  // namespace

int main() {
    const ScreenGrid grids[2] = {patternGrid(0), patternGrid(1)};
    const Cursor cursor{};
    std::uint64_t sink = 0;

    TextModeRasterizer full;
    const double fullRate = perSecond([&](long i) {
        const ChangedRows rows = full.render(grids[i % 2], cursor, true);
        sink += static_cast<std::uint64_t>(rows.count()) +
                full.frame().pixel(static_cast<int>(i % TextModeRasterizer::Width), 0).red;
    });
    report("full 720x400 frames (every cell changed)", fullRate, FullFrameTarget);

    TextModeRasterizer single;
    ScreenGrid grid = grids[0];
    single.render(grid, cursor, true);
    const double cellRate = perSecond([&](long i) {
        Cell& cell = grid.cells[static_cast<std::size_t>((i * 37) % CellCount)];
        ++cell.code;
        const ChangedRows rows = single.render(grid, cursor, true);
        sink += static_cast<std::uint64_t>(rows.first());
    });
    report("single-cell updates (one cell changed)", cellRate, CellUpdateTarget);

    TextModeRasterizer blink;
    const double blinkRate = perSecond([&](long i) {
        const ChangedRows rows = blink.render(grids[0], Cursor{12, 40, true}, i % 2 == 0);
        sink += static_cast<std::uint64_t>(rows.count());
    });
    report("cursor blinks (one cell, nothing else)", blinkRate, 0);

    RgbaImage doubled(TextModeRasterizer::Width * 2, TextModeRasterizer::Height * 2);
    const double scaleRate = perSecond([&](long i) {
        ImageScaler::scaleRows(full.frame(), 2, 0, TextModeRasterizer::Height, doubled);
        sink += doubled.pixel(static_cast<int>(i % doubled.width()), 0).green;
    });
    report("whole frame enlarged twice (1440x800)", scaleRate, 0);

    AspectScaler aspect(TextModeRasterizer::Width, TextModeRasterizer::Height, FourByThreeWidth,
                        FourByThreeHeight);
    RgbaImage shown(FourByThreeWidth, FourByThreeHeight);
    auto* shownBytes = reinterpret_cast<std::uint8_t*>(shown.row(0));
    const auto shownPitch = static_cast<std::ptrdiff_t>(shown.pitch());
    const double aspectRate = perSecond([&](long i) {
        aspect.scaleRows(full.frame(), {0, FourByThreeHeight}, shownBytes, shownPitch);
        sink += shown.pixel(static_cast<int>(i % FourByThreeWidth), 0).blue;
    });
    report("whole frame at 4:3 (1440x1080)", aspectRate, FourByThreeFrameTarget);

    const double aspectCellRate = perSecond([&](long i) {
        Cell& cell = grid.cells[static_cast<std::size_t>((i * 37) % CellCount)];
        ++cell.code;
        const ChangedRows rows = single.render(grid, cursor, true);
        const int first = (rows.first() - 1) * TextModeRasterizer::CellHeight;
        const int end = rows.last() * TextModeRasterizer::CellHeight;
        aspect.scaleRows(single.frame(), aspect.reach(first, end), shownBytes, shownPitch);
        sink += shown.pixel(0, static_cast<int>(i % FourByThreeHeight)).red;
    });
    report("one changed cell rasterized and at 4:3", aspectCellRate, FourByThreeCellTarget);

    std::printf("(checksum %llu)\n", static_cast<unsigned long long>(sink));
    return 0;
}
