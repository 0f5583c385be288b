#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/raster/ZlibStream.h"

namespace {
struct StreamCase {
    std::string name;
    std::vector<std::uint8_t> data;
};

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> repeated(std::string_view unit, std::size_t size) {
    std::vector<std::uint8_t> data;
    while (data.size() < size)
        data.push_back(static_cast<std::uint8_t>(unit[data.size() % unit.size()]));
    return data;
}

std::vector<std::uint8_t> noise(std::size_t size) {
    std::mt19937 random(12345);
    std::vector<std::uint8_t> data(size);
    for (auto& byte : data) byte = static_cast<std::uint8_t>(random());
    return data;
}

// Noise with stretches copied from far back, beyond and within the 32 KB window.
std::vector<std::uint8_t> farRepeats() {
    std::vector<std::uint8_t> data = noise(100'000);
    std::copy_n(data.begin(), 5'000, data.begin() + 40'000);           // 40,000 back: out of reach
    std::copy_n(data.begin() + 50'000, 5'000, data.begin() + 82'767);  // 32,767 back
    std::copy_n(data.begin() + 60'000, 300, data.begin() + 92'768);    // 32,768 back, the farthest
    std::copy_n(data.begin() + 2'000, 300, data.begin() + 34'769);     // 32,769 back, one too far
    return data;
}

std::vector<std::uint8_t> inflated(const std::vector<std::uint8_t>& stream, std::size_t size) {
    std::vector<std::uint8_t> out(size + 1);
    uLongf length = static_cast<uLongf>(out.size());
    if (::uncompress(out.data(), &length, stream.data(), static_cast<uLong>(stream.size())) !=
        Z_OK) {
        return {0xBA, 0xD0};
    }
    out.resize(length);
    return out;
}

// Whatever goes in, zlib's own inflate gives it back, with the Adler-32 check verified on the way.
TEST(ZlibStreamTest, ZlibInflatesItBack) {
    const StreamCase cases[] = {
        {"empty", {}},
        {"one byte", {0x42}},
        {"short text", bytesOf("an elephant, an elephant, an elephant")},
        {"long run", std::vector<std::uint8_t>(100'000, 0)},
        {"period 3", repeated("ab\xFF", 70'000)},
        {"noise", noise(70'000)},
        {"far repeats", farRepeats()},
        {"every byte", repeated(std::string_view("\x00\x01\x7F\x80\x8F\x90\xFF", 7), 1'000)},
    };
    for (const StreamCase& c : cases) {
        const std::vector<std::uint8_t> stream = ZlibStream::compress(c.data);
        EXPECT_EQ(inflated(stream, c.data.size()), c.data) << c.name;
    }
}

// Repeats are sent as matches: a long run shrinks to a small part of its size.
TEST(ZlibStreamTest, RunsCompress) {
    const std::vector<std::uint8_t> zeros(100'000, 0);
    EXPECT_LT(ZlibStream::compress(zeros).size(), zeros.size() / 100);
}

// Adler-32 agrees with zlib's over short and long inputs (the long one passes the point where its
// sums must be reduced).
TEST(ZlibStreamTest, Adler32IsZlibs) {
    const std::vector<std::uint8_t> inputs[] = {
        {}, bytesOf("Wikipedia"), noise(100'000), std::vector<std::uint8_t>(20'000, 0xFF)};
    for (const auto& data : inputs) {
        EXPECT_EQ(ZlibStream::adler32(data),
                  ::adler32(1L, data.data(), static_cast<uInt>(data.size())))
            << data.size() << " bytes";
    }
    EXPECT_EQ(ZlibStream::adler32(bytesOf("Wikipedia")), 0x11E60398u);
}
}  // namespace
