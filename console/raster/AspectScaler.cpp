#include "console/raster/AspectScaler.h"

#include <algorithm>
#include <cstring>

namespace {
// Weights are in 256ths, so that a blend is two products and a shift per byte, and two equal
// bytes blend back to themselves exactly.
constexpr int WeightShift = 8;
constexpr int WeightOne = 1 << WeightShift;
constexpr int WeightHalf = WeightOne / 2;

// Eight bytes at a time, each in a 16-bit lane of its own: a byte times a weight of at most
// WeightOne, plus the other's and the rounding half, stays under 65536.
constexpr std::uint64_t EvenBytes = 0x00FF00FF00FF00FFULL;
constexpr std::uint64_t Halves = 0x0080008000800080ULL;

std::uint64_t blendWord(std::uint64_t first, std::uint64_t second, std::uint64_t keep,
                        std::uint64_t weight) {
    const std::uint64_t even =
        (((first & EvenBytes) * keep + (second & EvenBytes) * weight + Halves) >> WeightShift) &
        EvenBytes;
    const std::uint64_t odd =
        ((((first >> 8) & EvenBytes) * keep + ((second >> 8) & EvenBytes) * weight + Halves) >>
         WeightShift) &
        EvenBytes;
    return even | (odd << 8);
}

void blend(const std::uint8_t* first, const std::uint8_t* second, int weight, std::uint8_t* out,
           std::size_t bytes) {
    const auto keep = static_cast<std::uint64_t>(WeightOne - weight);
    const auto other = static_cast<std::uint64_t>(weight);
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= bytes; at += sizeof(std::uint64_t)) {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::memcpy(&a, first + at, sizeof a);
        std::memcpy(&b, second + at, sizeof b);
        const std::uint64_t mixed = blendWord(a, b, keep, other);
        std::memcpy(out + at, &mixed, sizeof mixed);
    }
    for (; at < bytes; ++at) {
        out[at] = static_cast<std::uint8_t>(
            (first[at] * (WeightOne - weight) + second[at] * weight + WeightHalf) >> WeightShift);
    }
}
}  // namespace

AspectScaler::Area AspectScaler::fit(int outputWidth, int outputHeight) {
    if (outputWidth <= 0 || outputHeight <= 0) return {};
    const std::int64_t wide = std::int64_t{outputWidth} * AspectHeight;
    const std::int64_t tall = std::int64_t{outputHeight} * AspectWidth;
    int width = outputWidth;
    int height = outputHeight;
    // The side that binds fills the output; the other is rounded to the nearest pixel.
    if (wide <= tall) {
        height = static_cast<int>((wide + AspectWidth / 2) / AspectWidth);
    } else {
        width = static_cast<int>((tall + AspectHeight / 2) / AspectHeight);
    }
    width = std::clamp(width, 1, outputWidth);
    height = std::clamp(height, 1, outputHeight);
    return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

AspectScaler::AspectScaler(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight)
    : factorX_(std::max(1, targetWidth / std::max(1, sourceWidth))),
      factorY_(std::max(1, targetHeight / std::max(1, sourceHeight))),
      columns_(taps(sourceWidth, targetWidth, factorX_)),
      rows_(taps(sourceHeight, targetHeight, factorY_)) {
    nearestAcross_ = std::all_of(columns_.begin(), columns_.end(),
                                 [](const Tap& tap) { return tap.weight == 0; });
    for (auto& line : lines_) line.resize(columns_.size());
}

// The centre of target pixel i lies at (i + 1/2) * N / m - 1/2 in the enlarged picture of N =
// sourceSize * factor pixels; it blends the two enlarged pixels around it, which are one source
// pixel unless it lies at the edge between two. Exact integers, doubled to keep the halves.
std::vector<AspectScaler::Tap> AspectScaler::taps(int sourceSize, int targetSize, int factor) {
    std::vector<Tap> taps(static_cast<std::size_t>(std::max(0, targetSize)));
    const std::int64_t enlarged = std::int64_t{sourceSize} * factor;
    const std::int64_t span = 2 * std::int64_t{targetSize};
    for (int i = 0; i < targetSize; ++i) {
        const std::int64_t position = (2 * std::int64_t{i} + 1) * enlarged - targetSize;
        Tap& tap = taps[static_cast<std::size_t>(i)];
        if (position <= 0) continue;  // before the first pixel's centre: the first alone
        std::int64_t pixel = position / span;
        int weight = static_cast<int>(((position - pixel * span) * WeightOne + span / 2) / span);
        if (weight == WeightOne) {
            ++pixel;
            weight = 0;
        }
        if (pixel >= enlarged - 1) {
            pixel = enlarged - 1;
            weight = 0;
        }
        tap.from = static_cast<int>(pixel / factor);
        tap.to = static_cast<int>((pixel + (weight == 0 ? 0 : 1)) / factor);
        if (tap.to == tap.from) weight = 0;
        tap.weight = weight;
    }
    return taps;
}

AspectScaler::Rows AspectScaler::reach(int sourceFirst, int sourceEnd) const {
    if (sourceEnd <= sourceFirst) return {};
    const auto touches = [&](const Tap& tap) {
        return (tap.from >= sourceFirst && tap.from < sourceEnd) ||
               (tap.weight != 0 && tap.to >= sourceFirst && tap.to < sourceEnd);
    };
    const auto first = std::find_if(rows_.begin(), rows_.end(), touches);
    if (first == rows_.end()) return {};
    const auto last = std::find_if(rows_.rbegin(), rows_.rend(), touches);
    return {static_cast<int>(first - rows_.begin()), static_cast<int>(rows_.rend() - last)};
}

const RgbaImage::Pixel* AspectScaler::across(const RgbaImage& source, int sourceRow, int keep) {
    for (int at = 0; at < 2; ++at) {
        if (lineRows_[at] == sourceRow) return lines_[at].data();
    }
    const int at = lineRows_[0] == keep ? 1 : 0;
    lineRows_[at] = sourceRow;
    RgbaImage::Pixel* out = lines_[at].data();
    const RgbaImage::Pixel* in = source.row(sourceRow);
    const std::size_t width = columns_.size();
    if (nearestAcross_) {
        for (std::size_t x = 0; x < width; ++x) out[x] = in[columns_[x].from];
        return out;
    }
    for (std::size_t x = 0; x < width; ++x) {
        const Tap& tap = columns_[x];
        if (tap.weight == 0) {
            out[x] = in[tap.from];
        } else {
            blend(reinterpret_cast<const std::uint8_t*>(in + tap.from),
                  reinterpret_cast<const std::uint8_t*>(in + tap.to), tap.weight,
                  reinterpret_cast<std::uint8_t*>(out + x), RgbaImage::BytesPerPixel);
        }
    }
    return out;
}

void AspectScaler::scaleRows(const RgbaImage& source, Rows rows, std::uint8_t* target,
                             std::ptrdiff_t pitch) {
    // The source may have changed since the lines were filtered across.
    lineRows_[0] = lineRows_[1] = -1;
    const std::size_t bytes = columns_.size() * RgbaImage::BytesPerPixel;
    const int end = std::min(rows.end, targetHeight());
    for (int y = std::max(0, rows.first); y < end; ++y) {
        const Tap& tap = rows_[static_cast<std::size_t>(y)];
        std::uint8_t* out = target + static_cast<std::ptrdiff_t>(y) * pitch;
        const auto* first = reinterpret_cast<const std::uint8_t*>(across(source, tap.from, tap.to));
        if (tap.weight == 0) {
            std::memcpy(out, first, bytes);
            continue;
        }
        const auto* second =
            reinterpret_cast<const std::uint8_t*>(across(source, tap.to, tap.from));
        blend(first, second, tap.weight, out, bytes);
    }
}

RgbaImage AspectScaler::scale(const RgbaImage& source) {
    RgbaImage target(targetWidth(), targetHeight());
    if (target.width() == 0 || target.height() == 0) return target;
    scaleRows(source, {0, target.height()}, reinterpret_cast<std::uint8_t*>(target.row(0)),
              static_cast<std::ptrdiff_t>(target.pitch()));
    return target;
}
