// Face polygons rebuilt from the wire frame, family by family, and the face-polygon file B.FOR.
#pragma once

#include "blocks/blksafe/blksafe_types.h"

#include <string>
#include <vector>

namespace orvelt::blksafe {

// For every family 1..M: the segments that meet another segment in a plane parallel to the family
// are chained end to end; each closed chain becomes a polygon without self-crossings, turned
// clockwise about the family's outward normal, with its area. A chain that never closes is
// dropped and a note says so. Exceeding a capacity (faces, vertices) throws BlksafeFailure.
std::vector<FacePolygon> BuildFacePolygons(const BlksafeInputs& inputs, std::vector<ReportNote>& notes,
                                           const Translator& Translate);

// The text of B.FOR: for each face its vertex count (closing vertex included), family and area, one
// a line, then its vertices, x, y and z in print zones of 14 columns; CR LF line ends.
std::string FacePolygonsText(const std::vector<FacePolygon>& faces);

// Reads the faces back from the text of B.FOR, with firstSlot numbered from 1 across the file.
// A malformed text or a capacity exceeded throws BlksafeFailure.
std::vector<FacePolygon> ReadFacePolygons(const std::string& text, const Translator& Translate);

} // namespace orvelt::blksafe
