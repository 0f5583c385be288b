#pragma once
// INTERIM, for the page before the text-mode rasterizer is merged: a stand-in frame source that
// draws each cell as a pattern of its code's bits in its attribute's colours, not as its glyph, so
// that the page shows that cells change. To be deleted when the page is wired to the rasterizer.
#include <array>
#include <cstdint>
#include <vector>

#include "console/host/web/FrameSource.h"

class PlaceholderRasterizer final : public FrameSource {
  public:
    PlaceholderRasterizer();

    FrameRows draw(const ScreenGrid& grid, const Cursor& cursor) override;
    const std::uint8_t* pixels() const override { return pixels_.data(); }

  private:
    void drawCell(int row, int column, Cell cell, bool cursor);

    std::vector<std::uint8_t> pixels_;
    ScreenGrid shown_;
    Cursor shownCursor_;
    bool drawn_ = false;
};
