// Reading what blksafe needs: the run request, the block-pyramid code and sliding code, the
// families, the face parameters, the wire frame and the titles of the data set.
#pragma once

#include "blocks/blksafe/blksafe_types.h"

#include <string>
#include <vector>

namespace orvelt::blksafe {

// The wire frame B.FAC: the segment count, then for each segment p1, p2, blockA, blockB, faceA,
// faceB and the flag, read free-form. More than 300 segments, a text that is not a number, a
// number that is not finite or a file that ends early throws BlksafeFailure.
std::vector<Segment> ParseWireFrame(const std::vector<std::string>& lines, const std::string& path,
                                    const Translator& Translate);

// Reads B.RJP, B.FAM, B.PAR, B.FAC and (when present) B.tit of base path B into `inputs`
// (basePath set by the caller). Any failure throws BlksafeFailure with the reason.
void ReadBlksafeInputs(BlksafeInputs& inputs, const Translator& Translate);

} // namespace orvelt::blksafe
