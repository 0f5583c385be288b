// Arbitrary terminal input in arbitrary reads at arbitrary gaps: the decoder never crashes, yields
// only characters and the pairs of its table, consumes every byte once the last delay is over, and
// decodes reads that arrive together as it decodes one read of the same bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "console/terminal/KeyDecoder.h"

namespace {
constexpr std::int64_t Start = 1'000'000'000;
constexpr std::int64_t GapUnitNs = 2'000'000;  // gaps of 0 to 30 ms, on both sides of the delay

// Each read is led by one control byte: the read's length, whether the caller asks for keys after
// it (and at the deadline before the next read), and the gap before it.
constexpr unsigned LengthMask = 0x07;
constexpr unsigned DrainBit = 0x08;
constexpr unsigned GapShift = 4;

struct Read {
    std::string bytes;
    std::int64_t gapNs;
    bool drain;
};

std::vector<Read> readsOf(const std::uint8_t* data, std::size_t size) {
    std::vector<Read> reads;
    std::size_t at = 0;
    while (at < size) {
        const unsigned control = data[at++];
        const std::size_t length = (control & LengthMask) + 1;
        Read read;
        read.gapNs = static_cast<std::int64_t>(control >> GapShift) * GapUnitNs;
        read.drain = (control & DrainBit) != 0;
        while (read.bytes.size() < length && at < size) read.bytes += static_cast<char>(data[at++]);
        reads.push_back(read);
    }
    return reads;
}

// The pairs without a character that the table can give: Shift+Tab, Alt with a letter, the cursor
// and editing keys alone and with Ctrl or Alt, F1 to F12 alone and with Shift, Ctrl or Alt.
constexpr std::array<bool, 256> KeyScans = [] {
    std::array<bool, 256> scans{};
    auto mark = [&scans](std::initializer_list<int> list) {
        for (int scan : list) scans[scan] = true;
    };
    auto range = [&scans](int first, int last) {
        for (int scan = first; scan <= last; ++scan) scans[scan] = true;
    };
    mark({0x0F});
    range(0x10, 0x19);
    range(0x1E, 0x26);
    range(0x2C, 0x32);
    range(0x3B, 0x44);
    mark({0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53});
    range(0x54, 0x71);
    mark({0x73, 0x74, 0x75, 0x76, 0x77, 0x84, 0x8D, 0x91, 0x92, 0x93});
    mark({0x97, 0x98, 0x99, 0x9B, 0x9D, 0x9F, 0xA0, 0xA1, 0xA2, 0xA3});
    range(0x85, 0x8C);
    return scans;
}();

void check(bool holds) {
    if (!holds) std::abort();
}

void collect(KeyDecoder& decoder, std::int64_t nowNs, std::vector<KeyPair>& pairs) {
    while (std::optional<KeyPair> pair = decoder.next(nowNs)) {
        // Code 0 would pose as no key and code 3 as the break.
        if (pair->character != 0) {
            check(pair->character != 3);
        } else {
            check(KeyScans[pair->scan]);
        }
        pairs.push_back(*pair);
    }
}

// Feeds the reads as a caller whose waits end at the decoder's deadline; returns the pairs.
std::vector<KeyPair> decode(const std::vector<Read>& reads, bool withGaps) {
    KeyDecoder decoder;
    std::vector<KeyPair> pairs;
    std::int64_t now = Start;
    std::size_t bytes = 0;
    for (const Read& read : reads) {
        const std::int64_t arrival = now + (withGaps ? read.gapNs : 0);
        if (read.drain) {
            const std::optional<std::int64_t> deadline = decoder.deadlineNs();
            if (deadline && *deadline < arrival) {
                check(*deadline > now);
                collect(decoder, *deadline, pairs);
            }
        }
        now = arrival;
        decoder.feed(read.bytes, now);
        bytes += read.bytes.size();
        if (read.drain) collect(decoder, now, pairs);
        if (const std::optional<std::int64_t> deadline = decoder.deadlineNs()) {
            check(*deadline > now && *deadline <= now + KeyDecoder::EscapeDelayNs);
        }
    }
    const std::int64_t end = now + KeyDecoder::EscapeDelayNs;
    collect(decoder, end, pairs);
    // Every byte has been settled: nothing waits, and nothing more comes later.
    check(!decoder.deadlineNs());
    check(!decoder.next(end + KeyDecoder::EscapeDelayNs));
    check(pairs.size() <= bytes);
    return pairs;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<Read> reads = readsOf(data, size);
    decode(reads, true);

    std::string all;
    for (const Read& read : reads) all += read.bytes;
    const std::vector<KeyPair> together = decode(reads, false);
    const std::vector<KeyPair> oneRead = decode({Read{all, 0, true}}, false);
    check(together == oneRead);
    return 0;
}
