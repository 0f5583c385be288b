#pragma once
// Whole-number enlargement of a picture, each pixel a factor by factor square (nearest neighbour,
// no smoothing), so that the font stays crisp at any size; also for only the rows that changed.
#include "console/raster/RgbaImage.h"

namespace ImageScaler {
// The picture enlarged by factor (1 or more).
RgbaImage scale(const RgbaImage& source, int factor);
// Enlarges source rows firstRow .. firstRow+rowCount-1 into target, which must measure source's
// size times factor; the rest of target stays as it was.
void scaleRows(const RgbaImage& source, int factor, int firstRow, int rowCount, RgbaImage& target);
// The largest whole factor at which source fits into width by height, at least 1.
int fittingFactor(int sourceWidth, int sourceHeight, int width, int height);
}  // namespace ImageScaler
