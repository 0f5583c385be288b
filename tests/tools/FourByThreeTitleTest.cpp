#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "console/raster/AspectScaler.h"
#include "console/raster/TextModeRasterizer.h"
#include "tools/PngFile.h"

namespace {
constexpr Rgba Grey{0xAA, 0xAA, 0xAA};
constexpr Rgba Black{0x00, 0x00, 0x00};
// The committed square picture is the frame with each pixel a 2x2 square.
constexpr int Enlargement = 2;

// The title screen's 720x400 frame, read back from the committed square picture.
RgbaImage titleFrame() {
    std::string failure;
    const std::optional<RgbaImage> square =
        PngFile::read(std::string(ELEPHANT_DOCS) + "/title-square.png", failure);
    EXPECT_TRUE(square) << failure;
    RgbaImage frame(TextModeRasterizer::Width, TextModeRasterizer::Height);
    if (!square) return frame;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            frame.setPixel(x, y, square->pixel(x * Enlargement, y * Enlargement));
        }
    }
    return frame;
}
}  // namespace

// On a 1920x1080 screen (a 1440x1080 picture) the title keeps its strokes: at least 80 % of the
// lit pixels are exactly the text's colour (a plain linear scale keeps about 55 %).
TEST(FourByThreeTitleTest, StrokesStayCrispAt1440x1080) {
    AspectScaler scaler(TextModeRasterizer::Width, TextModeRasterizer::Height, 1440, 1080);
    const RgbaImage shown = scaler.scale(titleFrame());
    int lit = 0;
    int exact = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const Rgba pixel = shown.pixel(x, y);
            if (pixel == Black) continue;
            ++lit;
            if (pixel == Grey) ++exact;
        }
    }
    ASSERT_GT(lit, 0);
    const double share = static_cast<double>(exact) / lit;
    std::printf("lit pixels exactly the text colour at 1440x1080: %.1f %%\n", share * 100);
    EXPECT_GE(share, 0.80);
}
