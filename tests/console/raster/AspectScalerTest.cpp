#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "console/raster/AspectScaler.h"
#include "console/raster/TextModeRasterizer.h"

namespace {
constexpr int Width = TextModeRasterizer::Width;
constexpr int Height = TextModeRasterizer::Height;
constexpr Rgba Grey{0xAA, 0xAA, 0xAA};

// A picture whose every pixel differs from its neighbours, byte by byte.
RgbaImage pattern(int width, int height) {
    RgbaImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y,
                           {static_cast<std::uint8_t>((x * 37 + y * 11) & 0xFF),
                            static_cast<std::uint8_t>((x * 5 + y * 91) & 0xFF),
                            static_cast<std::uint8_t>(((x ^ y) * 29) & 0xFF)});
        }
    }
    return image;
}

bool within(std::uint8_t value, std::uint8_t a, std::uint8_t b) {
    return value >= std::min(a, b) && value <= std::max(a, b);
}

struct SizeCase {
    const char* name;
    int outputWidth;
    int outputHeight;
    AspectScaler::Area area;
    int factorX;
    int factorY;
};

// The text screen's sizes: the 4:3 area each output gives and the whole factors of the first step.
constexpr SizeCase Sizes[] = {
    {"the picture's own size", 720, 400, {93, 0, 533, 400}, 1, 1},
    {"800x600", 800, 600, {0, 0, 800, 600}, 1, 1},
    {"1440x1080", 1440, 1080, {0, 0, 1440, 1080}, 2, 2},
    {"a 1920x1080 screen", 1920, 1080, {240, 0, 1440, 1080}, 2, 2},
    {"1024x768", 1024, 768, {0, 0, 1024, 768}, 1, 1},
    {"a 1366x768 window", 1366, 768, {171, 0, 1024, 768}, 1, 1},
    {"a 390x844 phone in portrait", 390, 844, {0, 275, 390, 293}, 1, 1},
    {"a 2560x1440 screen", 2560, 1440, {320, 0, 1920, 1440}, 2, 3},
};
}  // namespace

// Each output gives the largest centred area within 1 % of 4:3, and the whole factors that fit it.
TEST(AspectScalerTest, TableOfSizes) {
    for (const SizeCase& size : Sizes) {
        SCOPED_TRACE(size.name);
        const AspectScaler::Area area = AspectScaler::fit(size.outputWidth, size.outputHeight);
        EXPECT_EQ(area, size.area);
        EXPECT_NEAR(static_cast<double>(area.width) / area.height, 4.0 / 3.0, 4.0 / 3.0 / 100);
        EXPECT_TRUE(area.width == size.outputWidth || area.height == size.outputHeight);
        const AspectScaler scaler(Width, Height, area.width, area.height);
        EXPECT_EQ(scaler.factorX(), size.factorX);
        EXPECT_EQ(scaler.factorY(), size.factorY);
        EXPECT_EQ(scaler.targetWidth(), area.width);
        EXPECT_EQ(scaler.targetHeight(), area.height);
    }
    EXPECT_EQ(AspectScaler::fit(0, 600), AspectScaler::Area{});
}

// Every target pixel is a blend of at most two neighbours on each axis, each byte between theirs:
// no blur reaches past a pixel's own edge.
TEST(AspectScalerTest, PixelsBlendOnlyTheirNeighbours) {
    const RgbaImage source = pattern(Width, Height);
    for (const SizeCase& size : Sizes) {
        SCOPED_TRACE(size.name);
        AspectScaler scaler(Width, Height, size.area.width, size.area.height);
        const RgbaImage target = scaler.scale(source);
        const double stepX = static_cast<double>(Width) / target.width();
        const double stepY = static_cast<double>(Height) / target.height();
        for (int y = 0; y < target.height(); ++y) {
            const int sy = std::clamp(static_cast<int>((y + 0.5) * stepY), 0, Height - 1);
            for (int x = 0; x < target.width(); ++x) {
                const int sx = std::clamp(static_cast<int>((x + 0.5) * stepX), 0, Width - 1);
                const Rgba out = target.pixel(x, y);
                // The source pixel under the target's centre and its neighbours on each side.
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy) {
                    for (int dx = -1; dx <= 1 && !found; ++dx) {
                        const int ny = std::clamp(sy + dy, 0, Height - 1);
                        const int nx = std::clamp(sx + dx, 0, Width - 1);
                        const Rgba a = source.pixel(sx, sy);
                        const Rgba b = source.pixel(nx, sy);
                        const Rgba c = source.pixel(sx, ny);
                        const Rgba d = source.pixel(nx, ny);
                        const auto inside = [&](auto channel) {
                            const std::uint8_t v = channel(out);
                            const std::uint8_t lo =
                                std::min({channel(a), channel(b), channel(c), channel(d)});
                            const std::uint8_t hi =
                                std::max({channel(a), channel(b), channel(c), channel(d)});
                            return v >= lo && v <= hi;
                        };
                        found = inside([](Rgba p) { return p.red; }) &&
                                inside([](Rgba p) { return p.green; }) &&
                                inside([](Rgba p) { return p.blue; });
                    }
                }
                ASSERT_TRUE(found) << "at " << x << "," << y;
                ASSERT_EQ(out.alpha, 0xFF);
            }
        }
    }
}

// At 1440x1080 each of the PC's pixels is exactly two across, nothing filtered across, and every
// target row either copies one doubled source row or lies on the edge between two neighbours.
TEST(AspectScalerTest, WholeFactorAcrossIsExact) {
    const RgbaImage source = pattern(Width, Height);
    AspectScaler scaler(Width, Height, 1440, 1080);
    const RgbaImage target = scaler.scale(source);
    int copied = 0;
    for (int y = 0; y < target.height(); ++y) {
        // The source row under the row's centre in the enlarged picture.
        const int sy = std::min(Height - 1, static_cast<int>((y + 0.5) * Height / 1080.0));
        bool copy = true;
        for (int x = 0; x < target.width(); ++x) {
            const Rgba out = target.pixel(x, y);
            const Rgba up = source.pixel(x / 2, std::max(0, sy - 1));
            const Rgba here = source.pixel(x / 2, sy);
            const Rgba down = source.pixel(x / 2, std::min(Height - 1, sy + 1));
            copy = copy && out == here;
            const bool above = within(out.red, up.red, here.red) &&
                               within(out.green, up.green, here.green) &&
                               within(out.blue, up.blue, here.blue);
            const bool below = within(out.red, here.red, down.red) &&
                               within(out.green, here.green, down.green) &&
                               within(out.blue, here.blue, down.blue);
            ASSERT_TRUE(above || below) << "at " << x << "," << y;
        }
        copied += copy ? 1 : 0;
    }
    // The whole-factor step leaves more than half of the rows plain copies of a source row.
    EXPECT_GT(copied, target.height() / 2);
}

// Refiltering only the rows a change reaches gives the same picture as filtering it all again,
// and the band is the rows whose taps touch the changed lines.
TEST(AspectScalerTest, ChangedBandMatchesWholeRefilter) {
    const RgbaImage before = pattern(Width, Height);
    RgbaImage after = before;
    // One text cell changed: row 12, column 40.
    const int firstLine = 11 * TextModeRasterizer::CellHeight;
    const int endLine = firstLine + TextModeRasterizer::CellHeight;
    for (int y = firstLine; y < endLine; ++y) {
        for (int x = 39 * TextModeRasterizer::CellWidth; x < 40 * TextModeRasterizer::CellWidth;
             ++x) {
            after.setPixel(x, y, Grey);
        }
    }
    for (const SizeCase& size : Sizes) {
        SCOPED_TRACE(size.name);
        AspectScaler scaler(Width, Height, size.area.width, size.area.height);
        RgbaImage shown = scaler.scale(before);
        const AspectScaler::Rows band = scaler.reach(firstLine, endLine);
        ASSERT_LT(band.first, band.end);
        EXPECT_LE(band.end - band.first, (endLine - firstLine + 2) * size.area.height / Height + 2);
        scaler.scaleRows(after, band, reinterpret_cast<std::uint8_t*>(shown.row(0)),
                         static_cast<std::ptrdiff_t>(shown.pitch()));
        EXPECT_TRUE(shown == scaler.scale(after));
        // Outside the band nothing depends on the changed lines.
        const RgbaImage fresh = scaler.scale(before);
        for (int y = 0; y < shown.height(); ++y) {
            if (y >= band.first && y < band.end) continue;
            ASSERT_EQ(std::memcmp(shown.row(y), fresh.row(y), shown.pitch()), 0) << "row " << y;
        }
    }
}
