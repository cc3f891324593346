// The sliding code of the block-pyramid file read into the movement of the blocks.
#pragma once

#include "blocks/blksafe/blksafe_types.h"

#include <optional>
#include <string_view>
#include <vector>

namespace orvelt::blksafe {

// Decodes the trimmed sliding code for M families, as the kinematic analysis writes it:
//  - with nine families or fewer, one digit a sliding family: "0" a fall, "3" family 3, "12" (or
//    "21") the wedge on families 1 and 2; the count of characters is the count of planes;
//  - with ten families or more, the number 10 i + j (i < j) for a wedge, i for one family and 0
//    for a fall, so that 10 and 11 name families 10 and 11; a number that can be read in two ways
//    (possible only above eleven families) names nothing here (see the overload below).
// An empty code is a fall. A code that names no existing family for each of its planes, the same
// family twice, or three or more planes is taken as a fall with invalidCode set.
SlidingDecision DecodeSlidingCode(std::string_view code, int familyCount);

// The same for the families of the run, with a number that can be read in two ways read as the
// kinematic analysis wrote it: the reading whose sliding direction lies in the block pyramid of
// `pyramidCode` (the steepest such one), else the steepest reading.
SlidingDecision DecodeSlidingCode(std::string_view code, const std::vector<FamilyRow>& families,
                                  std::string_view pyramidCode);

// The way a block moves as its own faces allow: the block pyramid of the families it has faces on
// (`faceFamilies`, each with its side from the block-pyramid code; a family of character "2" takes
// no part), and the steepest of the candidate directions of those families that lies in it: straight
// down (a fall), the dip of one family (one plane) or the downward line of two (two planes), by the
// kinematic analysis' rule. Nothing when no candidate lies in that pyramid.
std::optional<SlidingDecision> OwnSlidingMode(const std::vector<FamilyRow>& families, std::string_view pyramidCode,
                                              const std::vector<int>& faceFamilies);

// "cade", "scorre sulla famiglia 6" or "scorre sulle famiglie 2 e 3", translated.
std::string SlidingModeText(const SlidingDecision& mode, const Translator& Translate);

} // namespace orvelt::blksafe
