#pragma once
// What the window must show for a screen of codes: the grid drawn by the text-mode rasterizer, grey
// on black, placed in a window of a given size as the window places it, on black; and where a
// span of cells lands in it, for the cells a comparison leaves out (the timer).
#include <string>
#include <vector>

#include "console/ScreenGrid.h"
#include "console/raster/RgbaImage.h"
#include "tests/e2e/ScreenModel.h"
#include "tests/support/PamImage.h"

// Rows of codes, row 1 first; missing rows and columns are blank.
RgbaImage windowPicture(const std::vector<std::string>& rows, int width, int height,
                        const Cursor& cursor = Cursor{}, bool cursorLit = false);
// The same screen as the window shows it by default: at 4:3, as large as the window allows,
// centred on black (AspectScaler's sharp bilinear).
RgbaImage fourByThreeWindowPicture(const std::vector<std::string>& rows, int width, int height);
PamImage::Box cellBox(const CellSpan& span, int width, int height);
