// Roofs: three or four subvertical families (dips 75 to 88 degrees, dip directions spread round
// the compass) under a horizontal face or a face dipping 10 degrees. The pyramid holding straight
// down, the free-fall key block of a roof, is then often so narrow that it lies beyond the drawn
// area of the diagram.
#pragma once

#include "kinematics/kinematics_core.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace orvelt::kinematics::testing {

inline std::vector<std::pair<std::string, FamilyTable>> GeneratedRoofs() {
    std::vector<std::pair<std::string, FamilyTable>> sets;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        unsigned long long state = seed * 0xD1B54A32D192ED03ull;
        const auto next = [&state] { // a uniform number in [0, 1)
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            return static_cast<double>(state >> 11) / 9007199254740992.0;
        };
        const int count = seed % 2 == 1 ? 3 : 4;
        const double base = 360.0 * next();
        FamilyTable table;
        for (int i = 0; i < count; ++i)
            table.families.push_back(
                {75.0 + 13.0 * next(), std::fmod(base + 360.0 * i / count + 30.0 * (next() - 0.5) + 360.0, 360.0)});
        // A horizontal roof (dip exactly 0) or one dipping 10 degrees.
        table.face = seed <= 3 ? PlaneOrientation{0.0, 0.0} : PlaneOrientation{10.0, 360.0 * next()};
        sets.emplace_back("roof of " + std::to_string(count) + " families, seed " + std::to_string(seed), table);
    }
    return sets;
}

} // namespace orvelt::kinematics::testing
