#pragma once
// Encodes a picture as a PNG file's bytes with no library: 8-bit RGBA, no interlace, every row
// unfiltered, the pixels in one zlib stream, each chunk with its CRC-32. Writing the bytes to a
// file is the caller's.
#include <cstdint>
#include <span>
#include <vector>

#include "console/raster/RgbaImage.h"

namespace PngEncoder {
std::vector<std::uint8_t> encode(const RgbaImage& image);
// The CRC-32 of PNG and zlib (polynomial 0xEDB88320, reflected, inverted before and after).
std::uint32_t crc32(std::span<const std::uint8_t> data);
}  // namespace PngEncoder
