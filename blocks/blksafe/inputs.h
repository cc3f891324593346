// Reading what blksafe needs: the run request, the block-pyramid code and sliding code, the
// families, the face parameters, the wire frame and the titles of the data set.
#pragma once

#include "base/status.h"
#include "blocks/blksafe/blksafe_types.h"

#include <string>
#include <vector>

namespace orvelt::blksafe {

// The advice for a file of the run that cannot be read or written: mend the families (B.FAM) or
// the face (B.PAR) in their editors, free the folder of a file not written, else calculate the
// blocks again.
FailureAdvice AdviceForFile(const std::string& path, StatusCode code);

// The wire frame B.FAC: the segment count, then for each segment p1, p2, blockA, blockB, faceA,
// faceB and the flag, read free-form. A count that the file cannot hold (checked before anything is
// set aside for it), a decimal comma ("-0,5"), a text that is not a number, a coordinate beyond the
// block programs' limit (geometry::kCoordinateLimit), a count or field that is not a whole number in
// range, a value after the last segment, or a file that ends early throws
// BlksafeFailure, naming the line and the token where the reader has them.
std::vector<Segment> ParseWireFrame(const std::vector<std::string>& lines, const std::string& path,
                                    const Translator& Translate);

// The block-pyramid code must hold one digit 0, 1 or 2 per family and one for the face; otherwise
// BlksafeFailure names the file and the code.
void CheckPyramidCode(const std::string& code, int familyCount, const std::string& path,
                      const Translator& Translate);

// Unit weight above 0; within the family editor's limits, friction angle from 0 to below 90 degrees
// and cohesion from 0 to 100000 for every family; otherwise BlksafeFailure names the file, the
// family and the value (its line as B.FAM holds it, when `familiesLines` has it).
void CheckMaterials(const BlksafeInputs& inputs, const std::string& famPath, const std::string& parPath,
                    const Translator& Translate);

// Reads B.RJP, B.FAM, B.PAR, B.FAC and (when present) B.tit of base path B into `inputs`
// (basePath set by the caller) and checks the code and the material values. Any failure throws
// BlksafeFailure with the reason.
void ReadBlksafeInputs(BlksafeInputs& inputs, const Translator& Translate);

} // namespace orvelt::blksafe
