#include <gtest/gtest.h>

#include <vector>

#include "console/host/sdl/WindowLayout.h"

namespace {
using WindowLayout::Placement;
constexpr int Width = 720;
constexpr int Height = 400;

struct Case {
    int outputWidth;
    int outputHeight;
    Placement expected;
};

// The picture takes the largest whole factor that fits and stands centred, the rest black; in an
// output too small for it once it shrinks with its proportions kept; an empty output shows none.
TEST(WindowLayoutTest, PicturePlacedByWholeFactorsAndCentred) {
    const std::vector<Case> cases = {
        {720, 400, {0, 0, 720, 400}},
        {1440, 800, {0, 0, 1440, 800}},
        {1000, 600, {140, 100, 720, 400}},
        {1439, 1000, {359, 300, 720, 400}},
        {1920, 1080, {240, 140, 1440, 800}},
        {3840, 2160, {120, 80, 3600, 2000}},
        {2160, 1600, {0, 200, 2160, 1200}},
        {800, 399, {41, 0, 718, 399}},
        {360, 400, {0, 100, 360, 200}},
        {360, 200, {0, 0, 360, 200}},
        {100, 1000, {0, 472, 100, 55}},
        {1, 1, {0, 0, 1, 1}},
        {0, 400, {0, 0, 0, 0}},
        {720, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Placement placed = WindowLayout::place(Width, Height, c.outputWidth, c.outputHeight);
        EXPECT_EQ(placed, c.expected)
            << c.outputWidth << "x" << c.outputHeight << " gave " << placed.x << "," << placed.y
            << " " << placed.width << "x" << placed.height;
        EXPECT_LE(placed.x + placed.width, c.outputWidth);
        EXPECT_LE(placed.y + placed.height, c.outputHeight);
    }
}
}  // namespace
