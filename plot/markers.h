// The 16 centred markers of Symbol: fixed sequences of pen moves and draws, as fractions of the
// marker's height around its centre.
#pragma once

#include <span>

namespace orvelt::plot {

// One pen step of a marker: to (x + a h, y + b h), drawing when `draw`, else moving.
struct MarkerStroke {
    bool draw = false;
    double a = 0, b = 0;
};

// The strokes of marker 1 to 16 (marker 2 points down when the angle is exactly 180); an empty span
// for any other number. Every marker ends with the move back to its centre.
std::span<const MarkerStroke> MarkerStrokes(int marker, double angle);

} // namespace orvelt::plot
