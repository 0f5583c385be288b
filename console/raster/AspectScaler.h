#pragma once
// The text-mode picture as the PC's 4:3 monitor showed it ("sharp bilinear"): enlarged on each axis
// by the largest whole factor that fits (nearest neighbour), then brought to the target size with a
// linear filter, so that a pixel only ever blends with its neighbour along their shared edge and
// the strokes stay crisp. Pure; it refilters only the band of target rows that changed source rows
// reach, and treats the four bytes of a pixel alike, so it takes any 32-bit pixel layout.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/raster/RgbaImage.h"

class AspectScaler {
  public:
    // The monitor's shape, width to height.
    static constexpr int AspectWidth = 4;
    static constexpr int AspectHeight = 3;

    struct Area {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Area&) const = default;
    };
    // The largest 4:3 area of an output of outputWidth by outputHeight, centred; empty for an empty
    // output.
    static Area fit(int outputWidth, int outputHeight);

    // Target rows first .. end-1.
    struct Rows {
        int first = 0;
        int end = 0;
        bool operator==(const Rows&) const = default;
    };

    // A scaler from a sourceWidth by sourceHeight picture to a targetWidth by targetHeight one
    // (each at least 1).
    AspectScaler(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);

    int targetWidth() const { return static_cast<int>(columns_.size()); }
    int targetHeight() const { return static_cast<int>(rows_.size()); }
    // The whole factors of the first, nearest-neighbour step, at least 1.
    int factorX() const { return factorX_; }
    int factorY() const { return factorY_; }

    // The target rows whose pixels source rows sourceFirst .. sourceEnd-1 feed.
    Rows reach(int sourceFirst, int sourceEnd) const;

    // Fills target rows first .. end-1 from source (of the scaler's source size); target points at
    // the first pixel of target row 0, pitch bytes from one row to the next.
    void scaleRows(const RgbaImage& source, Rows rows, std::uint8_t* target, std::ptrdiff_t pitch);
    // The whole target picture.
    RgbaImage scale(const RgbaImage& source);

  private:
    // One target pixel along an axis: the source pixels it lies between and the weight of the
    // second, out of WeightOne (0: the first alone).
    struct Tap {
        int from = 0;
        int to = 0;
        int weight = 0;
    };
    static std::vector<Tap> taps(int sourceSize, int targetSize, int factor);
    // Source row sourceRow filtered across, from the two lines kept (keep is the row that must
    // not be overwritten).
    const RgbaImage::Pixel* across(const RgbaImage& source, int sourceRow, int keep);

    int factorX_;
    int factorY_;
    bool nearestAcross_;  // every column taps one source pixel: a plain copy across
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
    std::vector<RgbaImage::Pixel> lines_[2];
    int lineRows_[2] = {-1, -1};
};
