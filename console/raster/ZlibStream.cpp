/*
 * Compresses bytes into a zlib stream: two header bytes, one deflate block using the fixed Huffman
 * codes, and the Adler-32 checksum of the input. compress runs deflateFixed, which walks the data
 * and sends each step as a literal or, through match, as a length and a distance back to an
 * earlier copy. These share one BitWriter that appends to the output vector, so it must be flushed
 * before the checksum bytes are added.
 */
#include "console/raster/ZlibStream.h"

#include <algorithm>
#include <array>

namespace ZlibStream {
namespace {
// The zlib header: deflate with a 32 KB window (0x78), no dictionary, the fastest-level hint, and
// check bits that make the pair a multiple of 31.
constexpr std::uint8_t MethodByte = 0x78;
// 0x7801 is 30721, which is 31 * 991; changing either byte means choosing the check bits anew.
constexpr std::uint8_t FlagByte = 0x01;

constexpr std::uint32_t AdlerModulus = 65521;
constexpr std::size_t AdlerRun = 5552;  // the most bytes whose sums cannot overflow 32 bits

constexpr int MinMatch = 3;
constexpr int MaxMatch = 258;
constexpr int Window = 32768;
constexpr int HashBits = 15;
constexpr int HashSize = 1 << HashBits;
constexpr int MaxChain = 64;  // candidates tried per position: speed over the last bytes of ratio
constexpr int EndOfBlock = 256;
constexpr int FixedBlock = 1;

// Bits go out least significant first; Huffman codes are sent from their top bit down.
class BitWriter {
  public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    // Fewer than eight bits stay pending between calls. value must have no bits set above count,
    // or they would mix into the next field.
    void bits(std::uint32_t value, int count) {
        buffer_ |= static_cast<std::uint64_t>(value) << used_;
        used_ += count;
        while (used_ >= 8) {
            out_.push_back(static_cast<std::uint8_t>(buffer_));
            buffer_ >>= 8;
            used_ -= 8;
        }
    }
    void code(std::uint32_t value, int length) {
        std::uint32_t reversed = 0;
        // The 8-bit code 00110000 becomes 00001100, so that bits, sending the lowest bit first,
        // sends the code's top bit first.
        for (int i = 0; i < length; ++i) reversed |= ((value >> i) & 1u) << (length - 1 - i);
        bits(reversed, length);
    }
    void flush() {
        // Fills up a partial last byte with zero bits; on a byte boundary nothing is added.
        if (used_ > 0) out_.push_back(static_cast<std::uint8_t>(buffer_));
        buffer_ = 0;
        used_ = 0;
    }

  private:
    std::vector<std::uint8_t>& out_;
    std::uint64_t buffer_ = 0;
    int used_ = 0;
};

// The fixed literal/length code of RFC 1951, 3.2.6.
void literalOrLength(BitWriter& out, int symbol) {
    // Symbol 65 gets 0x71 in 8 bits, symbol 200 gets 0x1C8 in 9, and the end of block, 256, gets
    // seven zero bits.
    if (symbol < 144) {
        out.code(static_cast<std::uint32_t>(0x30 + symbol), 8);
    } else if (symbol < 256) {
        out.code(static_cast<std::uint32_t>(0x190 + symbol - 144), 9);
    } else if (symbol < 280) {
        out.code(static_cast<std::uint32_t>(symbol - 256), 7);
    } else {
        out.code(static_cast<std::uint32_t>(0xC0 + symbol - 280), 8);
    }
}

// A range of values sharing one code: base is the smallest, and extraBits is the number of bits
// that give the offset from it.
struct Band {
    int base;
    int extraBits;
};
// Lengths 3..258 by code 257..285 and distances 1..32768 by code 0..29.
constexpr std::array<Band, 29> LengthBands{{
    {3, 0},  {4, 0},  {5, 0},  {6, 0},   {7, 0},   {8, 0},   {9, 0},   {10, 0},  {11, 1},  {13, 1},
    {15, 1}, {17, 1}, {19, 2}, {23, 2},  {27, 2},  {31, 2},  {35, 3},  {43, 3},  {51, 3},  {59, 3},
    {67, 4}, {83, 4}, {99, 4}, {115, 4}, {131, 5}, {163, 5}, {195, 5}, {227, 5}, {258, 0},
}};
constexpr std::array<Band, 30> DistanceBands{{
    {1, 0},     {2, 0},     {3, 0},     {4, 0},      {5, 1},      {7, 1},
    {9, 2},     {13, 2},    {17, 3},    {25, 3},     {33, 4},     {49, 4},
    {65, 5},    {97, 5},    {129, 6},   {193, 6},    {257, 7},    {385, 7},
    {513, 8},   {769, 8},   {1025, 9},  {1537, 9},   {2049, 10},  {3073, 10},
    {4097, 11}, {6145, 11}, {8193, 12}, {12289, 12}, {16385, 13}, {24577, 13},
}};
constexpr int FirstLengthSymbol = 257;
constexpr int DistanceCodeBits = 5;

template <std::size_t N>
std::size_t bandOf(const std::array<Band, N>& bands, int value) {
    // Searching from the end finds the last base not above value, so length 258 gets its own band
    // rather than the one starting at 227. value must be at least the first base, 1 or 3, for the
    // loop to stop.
    std::size_t band = N - 1;
    while (bands[band].base > value) --band;
    return band;
}

void match(BitWriter& out, int length, int distance) {
    // Length 20 falls in band 12: symbol 269, then 1 in two extra bits. Distance 100 falls in band
    // 13: code 13, then 3 in five extra bits.
    const std::size_t lengthBand = bandOf(LengthBands, length);
    literalOrLength(out, FirstLengthSymbol + static_cast<int>(lengthBand));
    out.bits(static_cast<std::uint32_t>(length - LengthBands[lengthBand].base),
             LengthBands[lengthBand].extraBits);
    const std::size_t distanceBand = bandOf(DistanceBands, distance);
    // The distance code goes out top bit first like other Huffman codes, but the extra bits are a
    // plain number, sent lowest bit first.
    out.code(static_cast<std::uint32_t>(distanceBand), DistanceCodeBits);
    out.bits(static_cast<std::uint32_t>(distance - DistanceBands[distanceBand].base),
             DistanceBands[distanceBand].extraBits);
}

std::uint32_t hashAt(std::span<const std::uint8_t> data, std::size_t at) {
    // Reads three bytes, so callers check that at + MinMatch stays within the data. The product
    // below wraps at 32 bits and its top 15 bits pick the slot.
    const std::uint32_t key = static_cast<std::uint32_t>(data[at]) << 16 |
                              static_cast<std::uint32_t>(data[at + 1]) << 8 | data[at + 2];
    return (key * 2654435761u) >> (32 - HashBits);
}

// Greedy LZ77 over hash chains: at each position the longest match among the last MaxChain
// positions with the same three-byte hash, within the window.
void deflateFixed(std::span<const std::uint8_t> data, BitWriter& out) {
    constexpr int None = -1;
    // head holds the newest position for each hash, and previous links a position to the one
    // before it with the same hash. Chains thus run from near to far, and the first candidate
    // outside the window ends the search.
    std::vector<int> head(HashSize, None);
    std::vector<int> previous(data.size(), None);
    const auto size = static_cast<int>(data.size());
    auto insert = [&](int at) {
        // The last two positions have no three bytes to hash and stay out of the chains.
        if (at + MinMatch > size) return;
        const std::uint32_t h = hashAt(data, static_cast<std::size_t>(at));
        previous[static_cast<std::size_t>(at)] = head[h];
        head[h] = at;
    };
    int at = 0;
    while (at < size) {
        int bestLength = 0;
        int bestDistance = 0;
        if (at + MinMatch <= size) {
            int candidate = head[hashAt(data, static_cast<std::size_t>(at))];
            const int limit = std::min(MaxMatch, size - at);
            for (int tries = 0; candidate != None && at - candidate <= Window && tries < MaxChain;
                 ++tries) {
                // Compared from the first byte, since different triples can share a hash. A match
                // may overlap the current position: ten equal bytes become one literal and a match
                // of length 9 at distance 1.
                int length = 0;
                const std::span<const std::uint8_t> earlier =
                    data.subspan(static_cast<std::size_t>(candidate));
                const std::span<const std::uint8_t> here =
                    data.subspan(static_cast<std::size_t>(at));
                while (length < limit && earlier[static_cast<std::size_t>(length)] ==
                                             here[static_cast<std::size_t>(length)]) {
                    ++length;
                }
                // Only a strictly longer match wins, so on a tie the nearer candidate, found
                // first, is kept.
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = at - candidate;
                    if (length == limit) break;
                }
                candidate = previous[static_cast<std::size_t>(candidate)];
            }
        }
        if (bestLength >= MinMatch) {
            match(out, bestLength, bestDistance);
            // Every covered position is entered, so later matches can start inside this one. Doing
            // it after the search keeps a position from finding itself.
            for (int i = 0; i < bestLength; ++i) insert(at + i);
            at += bestLength;
        } else {
            literalOrLength(out, data[static_cast<std::size_t>(at)]);
            insert(at);
            ++at;
        }
    }
}
}  // namespace

std::uint32_t adler32(std::span<const std::uint8_t> data) {
    // Empty data gives 1. The single byte 97 makes both sums 98, giving 0x00620062.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    std::size_t at = 0;
    while (at < data.size()) {
        const std::size_t end = std::min(data.size(), at + AdlerRun);
        for (; at < end; ++at) {
            a += data[at];
            b += a;
        }
        a %= AdlerModulus;
        b %= AdlerModulus;
    }
    return b << 16 | a;
}

std::vector<std::uint8_t> compress(std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> out{MethodByte, FlagByte};
    BitWriter bits(out);
    bits.bits(1, 1);  // the final block
    // With the final flag already in the lowest bit, the pending bits are now 011.
    bits.bits(FixedBlock, 2);
    deflateFixed(data, bits);
    literalOrLength(bits, EndOfBlock);
    bits.flush();
    const std::uint32_t check = adler32(data);
    // zlib stores the checksum with its most significant byte first.
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(check >> shift));
    }
    return out;
}
}  // namespace ZlibStream
