#pragma once
// Compresses bytes into a zlib stream (RFC 1950 around RFC 1951 deflate) with no library: one block
// of the fixed Huffman codes over greedy LZ77 matches, and the Adler-32 check. Enough to keep
// pictures of a text screen small; it makes no attempt at the best ratio.
#include <cstdint>
#include <span>
#include <vector>

namespace ZlibStream {
std::vector<std::uint8_t> compress(std::span<const std::uint8_t> data);
std::uint32_t adler32(std::span<const std::uint8_t> data);
}  // namespace ZlibStream
