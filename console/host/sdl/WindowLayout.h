#pragma once
// Where the text-mode picture stands in a window of a given size: enlarged by the largest whole
// factor that fits, so that every pixel of the font becomes an equal square, and centred on black;
// in a window too small for it even once, shrunk to fit with its proportions kept. Pure: SDL only
// carries out what this says.
namespace WindowLayout {
struct Placement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Placement&) const = default;
};

// The picture's rectangle in an output of outputWidth by outputHeight pixels; empty for an empty
// output.
Placement place(int pictureWidth, int pictureHeight, int outputWidth, int outputHeight);
}  // namespace WindowLayout
