/*
 * Enlarges a picture by widening each source row into one line of repeated pixels and copying that
 * line downward. scale makes a target of the matching size and hands all rows to scaleRows.
 */
#include "console/raster/ImageScaler.h"

#include <algorithm>
#include <cstring>

namespace ImageScaler {
RgbaImage scale(const RgbaImage& source, int factor) {
    RgbaImage target(source.width() * factor, source.height() * factor);
    scaleRows(source, factor, 0, source.height(), target);
    return target;
}

void scaleRows(const RgbaImage& source, int factor, int firstRow, int rowCount, RgbaImage& target) {
    const int width = source.width();
    for (int y = firstRow; y < firstRow + rowCount; ++y) {
        const RgbaImage::Pixel* in = source.row(y);
        RgbaImage::Pixel* out = target.row(y * factor);
        for (int x = 0; x < width; ++x) {
            std::fill_n(out + static_cast<std::ptrdiff_t>(x) * factor, factor, in[x]);
        }
        // The other lines of the enlarged row are copies of its first.
        for (int copy = 1; copy < factor; ++copy) {
            std::memcpy(target.row(y * factor + copy), out, target.pitch());
        }
    }
}

int fittingFactor(int sourceWidth, int sourceHeight, int width, int height) {
    if (sourceWidth <= 0 || sourceHeight <= 0) return 1;
    // Division rounds down: 720x400 in 1920x1080 gives min(2, 2) = 2; too small a space gives 0,
    // raised to 1.
    return std::max(1, std::min(width / sourceWidth, height / sourceHeight));
}
}  // namespace ImageScaler
