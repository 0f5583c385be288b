/*
 * Builds a PNG in memory as the signature followed by three chunks: the header, the compressed
 * pixels and an empty end. encode gathers the rows, each behind its filter byte, has ZlibStream
 * compress them as a whole and passes the result to chunk, which appends to the output and takes
 * the CRC over the bytes just written there.
 */
#include "console/raster/PngEncoder.h"

#include <array>
#include <string_view>

#include "console/raster/ZlibStream.h"

namespace PngEncoder {
namespace {
constexpr std::array<std::uint8_t, 8> Signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t BitDepth = 8;
constexpr std::uint8_t TruecolourWithAlpha = 6;
constexpr std::uint8_t Deflate = 0;
constexpr std::uint8_t AdaptiveFilters = 0;
constexpr std::uint8_t NoInterlace = 0;
constexpr std::uint8_t NoFilter = 0;
constexpr std::uint32_t CrcPolynomial = 0xEDB88320u;

// Entry n is byte n after eight shift steps, worked out at compile time so that crc32 advances a
// byte at a time instead of a bit.
constexpr std::array<std::uint32_t, 256> CrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < table.size(); ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? CrcPolynomial ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

void bigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// Length, type, data, and the CRC of type and data.
void chunk(std::vector<std::uint8_t>& out, std::string_view type,
           std::span<const std::uint8_t> data) {
    bigEndian(out, static_cast<std::uint32_t>(data.size()));
    // Kept as an offset because the inserts below may reallocate out.
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    bigEndian(out, crc32(std::span(out).subspan(typeAt)));
}
}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> data) {
    // Starting from all ones lets leading zero bytes affect the result; empty data gives 0.
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t byte : data) c = CrcTable[(c ^ byte) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::vector<std::uint8_t> encode(const RgbaImage& image) {
    std::vector<std::uint8_t> header;
    bigEndian(header, static_cast<std::uint32_t>(image.width()));
    bigEndian(header, static_cast<std::uint32_t>(image.height()));
    header.insert(header.end(),
                  {BitDepth, TruecolourWithAlpha, Deflate, AdaptiveFilters, NoInterlace});

    std::vector<std::uint8_t> rows;
    rows.reserve((image.pitch() + 1) * static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        // PNG wants a filter byte ahead of each row, hence the pitch + 1 reserved above: a
        // 720-pixel row takes 2881 bytes.
        rows.push_back(NoFilter);
        rows.insert(rows.end(), image.bytes(y), image.bytes(y) + image.pitch());
    }

    std::vector<std::uint8_t> out(Signature.begin(), Signature.end());
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", ZlibStream::compress(rows));
    chunk(out, "IEND", {});
    return out;
}
}  // namespace PngEncoder
