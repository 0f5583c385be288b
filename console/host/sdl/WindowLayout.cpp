#include "console/host/sdl/WindowLayout.h"

#include <algorithm>
#include <cstdint>

namespace WindowLayout {
Placement place(int pictureWidth, int pictureHeight, int outputWidth, int outputHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) {
        return {};
    }
    const int factor = std::min(outputWidth / pictureWidth, outputHeight / pictureHeight);
    int width = pictureWidth * factor;
    int height = pictureHeight * factor;
    if (factor == 0) {
        // Too small even at one: the side that binds fills the output, the other keeps the
        // picture's proportions, in exact integer arithmetic.
        const std::int64_t byWidth = std::int64_t{outputWidth} * pictureHeight;
        const std::int64_t byHeight = std::int64_t{outputHeight} * pictureWidth;
        if (byWidth <= byHeight) {
            width = outputWidth;
            height = static_cast<int>(byWidth / pictureWidth);
        } else {
            height = outputHeight;
            width = static_cast<int>(byHeight / pictureHeight);
        }
        width = std::max(width, 1);
        height = std::max(height, 1);
    }
    return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}
}  // namespace WindowLayout
