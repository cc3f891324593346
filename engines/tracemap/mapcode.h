// `JpcodToMapcod`: the joint-pyramid code turned to the sides of the traces on the face map.
#pragma once

#include "engines/tracemap/types.h"

#include <vector>

namespace orvelt::tracemap {

// For each family, its 0/1 digit is flipped where the family's upper half-space lies on the lower
// side of its traces on the map, or on their -x side when the traces are vertical there (digit 0
// of the map selects the upper side, the +x side of a vertical trace). In general that is where
// the projected face point lies inside or on the family's projected great circle; a vertical
// face keeps the digit of every family that is not vertical. A vertical family's upper
// half-space is the side of its dip direction. 2 and 3 stay. Angles in degrees.
Code JpcodToMapcod(const Code& jpcod, const std::vector<Orientation>& families, const Orientation& face);

} // namespace orvelt::tracemap
