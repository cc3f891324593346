// The face coordinates (m) that the trace-map chain carries from the survey to the blocks. The
// intersection points file writes every point of a map (an intersection lies on its two traces) in
// fields of ten columns with four decimals; every other file of the chain carries more. The survey
// reader, the survey editor, the real-maps command and tracemap take a trace within this range and
// no other.
#pragma once

namespace orvelt {

inline constexpr double kMapCoordinateLowest = -9999.9999;
inline constexpr double kMapCoordinateHighest = 99999.9999;

// Decimals of the coordinates in the trace-map input that tracemap reads (B.tri): a trace's ends
// are taken as written there.
inline constexpr int kTraceMapInputDecimals = 6;

// The precision of the maps' coordinates, 1 mm: two points of a map closer than this are one.
inline constexpr double kMapPrecision = 0.001;

// Whether a face coordinate lies within the range (false for NaN).
inline constexpr bool WithinMapRange(double coordinate) {
    return coordinate >= kMapCoordinateLowest && coordinate <= kMapCoordinateHighest;
}

} // namespace orvelt
