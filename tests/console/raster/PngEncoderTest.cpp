/*
 * Checks PngEncoder by taking its output apart again with zlib and a small chunk reader. patterned
 * makes a picture, encode turns it into bytes, and chunksOf splits those into chunks whose
 * checksums are recomputed. The test then inflates the image data and compares it with the picture
 * row by row. A second test checks the encoder's own crc32 directly.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/raster/PngEncoder.h"

namespace {
constexpr std::uint8_t Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct Chunk {
    std::string type;
    std::vector<std::uint8_t> data;
    bool crcMatches = false;
};

// Reads four bytes from at without a bounds check, so the caller must make sure they exist. The
// bytes 00 00 02 D0 give 720. Widening before the shift keeps a top byte of 0x80 or more out of a
// signed int's sign bit.
std::uint32_t bigEndianAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) << 24 |
           static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

// The chunks after the signature, each CRC checked with zlib's own crc32.
std::vector<Chunk> chunksOf(const std::vector<std::uint8_t>& png) {
    std::vector<Chunk> chunks;
    std::size_t at = sizeof Signature;
    // Twelve bytes are the least a chunk takes: length, type and CRC, four each, around the data.
    while (at + 12 <= png.size()) {
        const std::uint32_t length = bigEndianAt(png, at);
        // A length running past the end stops the walk before anything is read there; the cut-off
        // chunk is left out, so the caller's chunk count comes up short.
        if (at + 12 + length > png.size()) break;
        Chunk chunk;
        chunk.type.assign(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                          png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        chunk.data.assign(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                          png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        // The CRC covers the type and the data but not the length field, hence the start at at + 4
        // and the length + 4 bytes.
        const uLong crc = ::crc32(0L, png.data() + at + 4, static_cast<uInt>(length + 4));
        chunk.crcMatches = crc == bigEndianAt(png, at + 8 + length);
        chunks.push_back(std::move(chunk));
        at += 12 + length;
    }
    return chunks;
}

// A picture in which every pixel differs from its neighbours, alpha included.
RgbaImage patterned(int width, int height) {
    RgbaImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The casts wrap modulo 256, so wide pictures stay varied: at x = 40 red is 280 - 256
            // = 24.
            image.setPixel(
                x, y,
                Rgba{static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 13),
                     static_cast<std::uint8_t>(x ^ y), static_cast<std::uint8_t>(255 - x)});
        }
    }
    return image;
}

// The file decodes back, by zlib's own inflate, to the picture it was made from: the signature,
// IHDR of 8-bit RGBA, one IDAT, IEND, every CRC right, every row unfiltered and byte for byte.
TEST(PngEncoderTest, DecodesBackToThePicture) {
    const RgbaImage images[] = {patterned(1, 1), patterned(37, 11), patterned(720, 400),
                                RgbaImage(720, 400)};
    for (const RgbaImage& image : images) {
        const std::vector<std::uint8_t> png = PngEncoder::encode(image);
        ASSERT_GE(png.size(), sizeof Signature);
        ASSERT_TRUE(std::equal(std::begin(Signature), std::end(Signature), png.begin()));
        const std::vector<Chunk> chunks = chunksOf(png);
        // Has to be an ASSERT, since the lines below index chunks 0 to 2.
        ASSERT_EQ(chunks.size(), 3u);
        EXPECT_EQ(chunks[0].type, "IHDR");
        EXPECT_EQ(chunks[1].type, "IDAT");
        EXPECT_EQ(chunks[2].type, "IEND");
        for (const Chunk& chunk : chunks) EXPECT_TRUE(chunk.crcMatches) << chunk.type;

        const std::vector<std::uint8_t>& header = chunks[0].data;
        ASSERT_EQ(header.size(), 13u);
        EXPECT_EQ(bigEndianAt(header, 0), static_cast<std::uint32_t>(image.width()));
        EXPECT_EQ(bigEndianAt(header, 4), static_cast<std::uint32_t>(image.height()));
        // The last five header bytes are bit depth 8, colour type 6 (RGBA), then compression,
        // filter method and interlacing, all 0.
        EXPECT_EQ(std::vector<std::uint8_t>(header.begin() + 8, header.end()),
                  (std::vector<std::uint8_t>{8, 6, 0, 0, 0}));

        // Each row is preceded by one filter byte, so 37 pixels of four bytes take 148 + 1 = 149.
        const std::size_t rowBytes = image.pitch() + 1;
        std::vector<std::uint8_t> rows(rowBytes * static_cast<std::size_t>(image.height()));
        uLongf rowsLength = static_cast<uLongf>(rows.size());
        // rowsLength goes in as the buffer's capacity and comes out as the bytes written. Too much
        // data fails here; too little is caught by the size check that follows.
        ASSERT_EQ(::uncompress(rows.data(), &rowsLength, chunks[1].data.data(),
                               static_cast<uLong>(chunks[1].data.size())),
                  Z_OK);
        ASSERT_EQ(rowsLength, rows.size());
        for (int y = 0; y < image.height(); ++y) {
            const std::uint8_t* row = rows.data() + rowBytes * static_cast<std::size_t>(y);
            // Filter type 0 means the bytes are stored as they are, which is what allows the
            // direct comparison next.
            ASSERT_EQ(row[0], 0) << "row " << y << " is filtered";
            ASSERT_TRUE(std::equal(row + 1, row + rowBytes, image.bytes(y))) << "row " << y;
        }
    }
}

// The CRC is the one PNG and zlib use: the standard check value and zlib's own result agree.
TEST(PngEncoderTest, Crc32IsPngs) {
    constexpr std::string_view Check = "123456789";
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(Check.data()),
                                              Check.size());
    EXPECT_EQ(PngEncoder::crc32(bytes), 0xCBF43926u);
    const std::vector<std::uint8_t> image = PngEncoder::encode(patterned(5, 5));
    // A whole encoded file serves as a longer input with more varied bytes than the nine digits.
    EXPECT_EQ(PngEncoder::crc32(image), ::crc32(0L, image.data(), static_cast<uInt>(image.size())));
}
}  // namespace
