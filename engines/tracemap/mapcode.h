// `JpcodToMapcod`: the joint-pyramid code turned to the sides of the traces on the face map.
#pragma once

#include "engines/tracemap/types.h"

#include <vector>

namespace orvelt::tracemap {

// For each family, its 0/1 digit is flipped when the projected face point lies inside or on the
// family's projected great circle (or the family is vertical); 2 and 3 stay; a vertical face
// copies the code. Angles in degrees.
Code JpcodToMapcod(const Code& jpcod, const std::vector<Orientation>& families, const Orientation& face);

} // namespace orvelt::tracemap
