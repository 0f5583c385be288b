#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/PatternedImage.h"
#include "tests/support/ScratchDirectory.h"
#include "tools/PngFile.h"

namespace {
std::vector<std::uint8_t> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t bigEndianAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) << 24 |
           static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

// A picture written and read back has every pixel it had, alpha included, at every size.
TEST(PngFileTest, ReadsBackWhatItWrote) {
    const ScratchDirectory scratch;
    const RgbaImage images[] = {patterned(1, 1), patterned(37, 11), patterned(720, 400),
                                RgbaImage(64, 64)};
    for (const RgbaImage& image : images) {
        std::string failure;
        ASSERT_TRUE(PngFile::write("picture.png", image, failure)) << failure;
        const std::optional<RgbaImage> back = PngFile::read("picture.png", failure);
        ASSERT_TRUE(back.has_value()) << failure;
        EXPECT_TRUE(*back == image) << image.width() << "x" << image.height();
    }
}

// The file opens with PNG's signature and a header of the picture's width and height (at bytes 16
// to 23, where the installation reads the icon's size) as 8-bit RGBA.
TEST(PngFileTest, WritesAnEightBitRgbaHeader) {
    const ScratchDirectory scratch;
    std::string failure;
    ASSERT_TRUE(PngFile::write("picture.png", patterned(300, 7), failure)) << failure;
    const std::vector<std::uint8_t> bytes = bytesOf("picture.png");
    ASSERT_GE(bytes.size(), 29u);
    const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_EQ(std::memcmp(bytes.data(), signature, sizeof signature), 0);
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    EXPECT_EQ(bigEndianAt(bytes, 16), 300u);
    EXPECT_EQ(bigEndianAt(bytes, 20), 7u);
    EXPECT_EQ(bytes[24], 8) << "bit depth";
    EXPECT_EQ(bytes[25], 6) << "colour type: truecolour with alpha";
}

// A grey picture (another colour type) reads as RGBA, each grey level in all three colours.
TEST(PngFileTest, ReadsOtherColourTypesAsRgba) {
    const ScratchDirectory scratch;
    const std::uint8_t levels[] = {0, 0x40, 0x80, 0xFF};
    png_image grey;
    std::memset(&grey, 0, sizeof grey);
    grey.version = PNG_IMAGE_VERSION;
    grey.width = 4;
    grey.height = 1;
    grey.format = PNG_FORMAT_GRAY;
    ASSERT_NE(png_image_write_to_file(&grey, "grey.png", 0, levels, 4, nullptr), 0);
    std::string failure;
    const std::optional<RgbaImage> read = PngFile::read("grey.png", failure);
    ASSERT_TRUE(read.has_value()) << failure;
    ASSERT_EQ(read->width(), 4);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(read->pixel(x, 0), (Rgba{levels[x], levels[x], levels[x], 0xFF})) << x;
    }
}

struct FailureCase {
    const char* what;
    std::string_view contents;  // empty: no such file
    const char* path;
};

// A file that is missing or no PNG reads as nothing, and a write into a missing folder fails;
// each says which file.
TEST(PngFileTest, FailuresNameTheFile) {
    const ScratchDirectory scratch;
    const FailureCase reads[] = {
        {"missing", {}, "missing.png"},
        {"no PNG", "GIF89a, not a PNG at all", "other.png"},
        {"cut short", std::string_view("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16), "short.png"},
    };
    for (const FailureCase& c : reads) {
        if (!c.contents.empty()) scratch.write(c.path, c.contents);
        std::string failure;
        EXPECT_FALSE(PngFile::read(c.path, failure).has_value()) << c.what;
        EXPECT_NE(failure.find(c.path), std::string::npos) << c.what << ": " << failure;
    }
    std::string failure;
    EXPECT_FALSE(PngFile::write("no/such/folder/picture.png", patterned(2, 2), failure));
    EXPECT_NE(failure.find("no/such/folder/picture.png"), std::string::npos) << failure;
}
}  // namespace
