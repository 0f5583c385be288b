#pragma once
// What the page's presentation needs of a rasterizer: the grid and the cursor in, an RGBA frame of
// Width × Height pixels out, and the band of pixel rows that changed since the last draw.
#include <cstdint>

#include "console/ScreenGrid.h"

struct FrameRows {
    int first = 0;
    int count = 0;  // 0 when nothing changed
};

class FrameSource {
  public:
    static constexpr int Width = 720;
    static constexpr int Height = 400;

    virtual ~FrameSource() = default;
    virtual FrameRows draw(const ScreenGrid& grid, const Cursor& cursor) = 0;
    // Width × Height pixels of 4 bytes (R, G, B, A), rows top down; stays at one address.
    virtual const std::uint8_t* pixels() const = 0;
};
