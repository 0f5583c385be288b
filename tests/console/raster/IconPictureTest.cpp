#include <gtest/gtest.h>

#include <string>

#include "console/ScreenGrid.h"
#include "console/raster/IconPicture.h"
#include "console/raster/ImageScaler.h"
#include "console/raster/TextModeRasterizer.h"
#include "game/Glyphs.h"

namespace {
constexpr Rgba Black{0, 0, 0};

// The icon's cells are the game's own pieces: the elephant facing left, the herder under its tail.
TEST(IconPictureTest, ShowsTheGamesPieces) {
    EXPECT_EQ(std::string(IconPicture::Rows[0]), std::string(ElephantGlyphs[0]));
    EXPECT_EQ(std::string(IconPicture::Rows[1]), "  " + std::string(HerderGlyph));
}

// At every size the square holds the rasterizer's cells enlarged by the largest whole factor that
// fits, each cell pixel a factor by factor square, centred; the rest is black.
TEST(IconPictureTest, EnlargesTheCellsAndCentresThem) {
    ScreenGrid grid;
    for (std::size_t row = 0; row < IconPicture::Rows.size(); ++row) {
        for (std::size_t column = 0; column < IconPicture::Rows[row].size(); ++column) {
            grid.at(static_cast<int>(row) + 1, static_cast<int>(column) + 1).code =
                static_cast<std::uint8_t>(IconPicture::Rows[row][column]);
        }
    }
    TextModeRasterizer rasterizer;
    rasterizer.render(grid, Cursor{}, false);
    const RgbaImage& frame = rasterizer.frame();
    for (int size : {IconPicture::MinSize, 48, 54, 64, 100, 256}) {
        const RgbaImage icon = IconPicture::draw(size);
        ASSERT_EQ(icon.width(), size);
        ASSERT_EQ(icon.height(), size);
        const int factor =
            ImageScaler::fittingFactor(IconPicture::Width, IconPicture::Height, size, size);
        const int left = (size - IconPicture::Width * factor) / 2;
        const int top = (size - IconPicture::Height * factor) / 2;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const int cellX = x - left;
                const int cellY = y - top;
                const bool inside = cellX >= 0 && cellY >= 0 &&
                                    cellX < IconPicture::Width * factor &&
                                    cellY < IconPicture::Height * factor;
                const Rgba expected = inside ? frame.pixel(cellX / factor, cellY / factor) : Black;
                ASSERT_EQ(icon.pixel(x, y), expected) << "size " << size << " at " << x << "," << y;
            }
        }
    }
}

// Below the picture's own size the square shows the whole picture reduced, no fragment of it: each
// pixel is the rounded mean of its block of the enlarged square, so the light is kept.
TEST(IconPictureTest, ASmallerSquareIsTheWholePictureReduced) {
    struct Case {
        int size;
        int reduction;
    };
    for (const Case c :
         {Case{1, 32}, Case{16, 2}, Case{20, 2}, Case{IconPicture::MinSize - 1, 2}}) {
        const RgbaImage icon = IconPicture::draw(c.size);
        const RgbaImage whole = IconPicture::draw(c.size * c.reduction);
        ASSERT_EQ(icon.width(), c.size);
        ASSERT_EQ(icon.height(), c.size);
        long iconLight = 0;
        long wholeLight = 0;
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x) wholeLight += whole.pixel(x, y).green;
        }
        for (int y = 0; y < c.size; ++y) {
            for (int x = 0; x < c.size; ++x) {
                int sum = 0;
                for (int dy = 0; dy < c.reduction; ++dy) {
                    for (int dx = 0; dx < c.reduction; ++dx) {
                        sum += whole.pixel(x * c.reduction + dx, y * c.reduction + dy).green;
                    }
                }
                const int area = c.reduction * c.reduction;
                ASSERT_EQ(icon.pixel(x, y).green, (sum + area / 2) / area)
                    << "size " << c.size << " at " << x << "," << y;
                iconLight += icon.pixel(x, y).green;
            }
        }
        EXPECT_GT(wholeLight, 0);
        EXPECT_NEAR(static_cast<double>(iconLight * c.reduction * c.reduction),
                    static_cast<double>(wholeLight),
                    c.size * c.size * c.reduction * c.reduction / 2.0)
            << "size " << c.size;
    }
}
}  // namespace
