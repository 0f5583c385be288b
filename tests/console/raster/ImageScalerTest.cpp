#include <gtest/gtest.h>

#include "console/raster/ImageScaler.h"

namespace {
constexpr Rgba Red{0xFF, 0, 0};
constexpr Rgba Green{0, 0xFF, 0};
constexpr Rgba Blue{0, 0, 0xFF};
constexpr Rgba White{0xFF, 0xFF, 0xFF};
constexpr Rgba Grey{0x80, 0x80, 0x80};

// A 3x2 picture of five colours, every pixel its own.
RgbaImage sample() {
    RgbaImage image(3, 2);
    image.setPixel(0, 0, Red);
    image.setPixel(1, 0, Green);
    image.setPixel(2, 0, Blue);
    image.setPixel(0, 1, White);
    image.setPixel(1, 1, Grey);
    return image;
}

// Each pixel becomes a factor by factor square of its own colour, nothing blended.
TEST(ImageScalerTest, EachPixelBecomesASquare) {
    const RgbaImage source = sample();
    for (int factor : {1, 2, 3, 5}) {
        const RgbaImage scaled = ImageScaler::scale(source, factor);
        ASSERT_EQ(scaled.width(), source.width() * factor);
        ASSERT_EQ(scaled.height(), source.height() * factor);
        for (int y = 0; y < scaled.height(); ++y) {
            for (int x = 0; x < scaled.width(); ++x) {
                ASSERT_EQ(scaled.pixel(x, y), source.pixel(x / factor, y / factor))
                    << "factor " << factor << " at " << x << "," << y;
            }
        }
    }
}

// Scaling some rows writes only their squares and leaves the rest of the target as it was.
TEST(ImageScalerTest, ScaleRowsTouchesOnlyThoseRows) {
    RgbaImage source(2, 4, Red);
    source.setPixel(1, 2, Blue);
    constexpr int Factor = 3;
    RgbaImage target(source.width() * Factor, source.height() * Factor, Grey);
    ImageScaler::scaleRows(source, Factor, 1, 2, target);
    for (int y = 0; y < target.height(); ++y) {
        const bool scaledRow = y / Factor == 1 || y / Factor == 2;
        for (int x = 0; x < target.width(); ++x) {
            const Rgba expected = scaledRow ? source.pixel(x / Factor, y / Factor) : Grey;
            ASSERT_EQ(target.pixel(x, y), expected) << x << "," << y;
        }
    }
}

struct FitCase {
    int width;
    int height;
    int factor;
};

// The largest whole factor that fits both ways, and 1 when even that does not fit.
TEST(ImageScalerTest, FittingFactorIsTheLargestThatFits) {
    const FitCase cases[] = {
        {720, 400, 1},   {1439, 800, 1},  {1440, 800, 2}, {1440, 799, 1}, {1920, 1080, 2},
        {2160, 1200, 3}, {3840, 2160, 5}, {640, 480, 1},  {0, 0, 1},
    };
    for (const FitCase& c : cases) {
        EXPECT_EQ(ImageScaler::fittingFactor(720, 400, c.width, c.height), c.factor)
            << c.width << "x" << c.height;
    }
}
}  // namespace
