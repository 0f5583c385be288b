#include "console/raster/TextPalette.h"

#include <array>

namespace TextPalette {
namespace {
// The colour text mode's palette as the PC's graphics adapter sets it up: two thirds of full
// intensity for the dark colours, a third added for the bright ones, and brown for dark yellow
// (its green halved).
constexpr std::uint8_t Off = 0x00;
constexpr std::uint8_t Third = 0x55;
constexpr std::uint8_t TwoThirds = 0xAA;
constexpr std::uint8_t Full = 0xFF;

constexpr std::array<Rgba, ColourCount> Colours{{
    {Off, Off, Off},                    // black
    {Off, Off, TwoThirds},              // blue
    {Off, TwoThirds, Off},              // green
    {Off, TwoThirds, TwoThirds},        // cyan
    {TwoThirds, Off, Off},              // red
    {TwoThirds, Off, TwoThirds},        // magenta
    {TwoThirds, Third, Off},            // brown
    {TwoThirds, TwoThirds, TwoThirds},  // light grey
    {Third, Third, Third},              // dark grey
    {Third, Third, Full},               // light blue
    {Third, Full, Third},               // light green
    {Third, Full, Full},                // light cyan
    {Full, Third, Third},               // light red
    {Full, Third, Full},                // light magenta
    {Full, Full, Third},                // yellow
    {Full, Full, Full},                 // white
}};
constexpr int NibbleBits = 4;
constexpr std::uint8_t NibbleMask = 0x0F;
}  // namespace

Rgba colour(int index) { return Colours[static_cast<std::size_t>(index) & NibbleMask]; }
Rgba foreground(std::uint8_t attribute) { return colour(attribute & NibbleMask); }
Rgba background(std::uint8_t attribute) { return colour(attribute >> NibbleBits); }
}  // namespace TextPalette
