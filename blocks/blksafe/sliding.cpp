/*
 * Turns the sliding code of the block-pyramid file into a SlidingDecision, and finds how a block
 * moves when its own faces decide. Readings decodes the code digit by digit with up to nine
 * families, or as one number with more, and may return several readings. The first
 * DecodeSlidingCode overload accepts only a single reading. The second settles several readings by
 * testing each one's direction against the block pyramid. OwnSlidingMode builds a candidate table
 * for chosen families and lets the kinematics code mark the candidates that lie inside.
 */
#include "blocks/blksafe/sliding.h"

#include "kinematics/kinematics_core.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace orvelt::blksafe {

namespace {

// planeCount keeps how many planes the code named, so a rejected "123" still reports three.
// invalid separates a written or empty fall from a code that could not be read.
SlidingDecision Fall(int planeCount, bool invalid) {
    SlidingDecision d;
    d.mode = SlidingMode::Fall;
    d.planeCount = planeCount;
    d.invalidCode = invalid;
    return d;
}

SlidingDecision OnePlane(int family) {
    SlidingDecision d;
    d.mode = SlidingMode::OnePlane;
    d.family1 = family;
    d.planeCount = 1;
    return d;
}

SlidingDecision TwoPlanes(int a, int b) {
    SlidingDecision d;
    d.mode = SlidingMode::TwoPlanes;
    d.family1 = a < b ? a : b;
    d.family2 = a < b ? b : a;
    d.planeCount = 2;
    return d;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// One digit a family (up to nine families).
SlidingDecision DecodeDigits(std::string_view code, int familyCount) {
    const int planes = static_cast<int>(code.size());
    if (planes == 1) {
        if (code[0] == '0') {
            return Fall(1, false);
        }
        // A non-digit maps to 0 and fails the range test, so "x", or "5" with four families,
        // becomes an invalid one-plane fall.
        const int k = IsDigit(code[0]) ? code[0] - '0' : 0;
        return (k >= 1 && k <= familyCount) ? OnePlane(k) : Fall(1, true);
    }
    // Two characters need two distinct existing families. "11" or "05" falls through, as does any
    // code of three or more characters, with planeCount set to its length.
    if (planes == 2 && IsDigit(code[0]) && IsDigit(code[1])) {
        const int a = code[0] - '0';
        const int b = code[1] - '0';
        if (a >= 1 && b >= 1 && a <= familyCount && b <= familyCount && a != b) {
            return TwoPlanes(a, b);
        }
    }
    return Fall(planes, true);
}

// The readings of the code as the number 10 i + j (ten families or more): family i alone, or
// families i < j; more than one when the number can be read both ways.
std::vector<SlidingDecision> NumberReadings(std::string_view code, int familyCount) {
    for (char c : code) {
        if (!IsDigit(c)) {
            return {Fall(1, true)};
        }
    }
    long long value = 0;
    const auto result = std::from_chars(code.data(), code.data() + code.size(), value);
    if (result.ec != std::errc() || result.ptr != code.data() + code.size()) {
        return {Fall(1, true)};
    }
    if (value == 0) {
        return {Fall(1, false)};
    }
    std::vector<SlidingDecision> readings;
    if (value <= familyCount) {
        readings.push_back(OnePlane(static_cast<int>(value)));
    }
    // Each i gives at most one wedge, j = value − 10 i, kept only when i < j ≤ familyCount. With
    // twelve families, 12 reads both as family 12 and as the wedge 1–2. 11 reads only as family
    // 11, because j = 1 is not above i = 1.
    for (int i = 1; i <= familyCount; ++i) {
        const long long j = value - 10LL * i;
        if (j > i && j <= familyCount) {
            readings.push_back(TwoPlanes(i, static_cast<int>(j)));
        }
    }
    // A number that fits neither form, such as 99 with twelve families, becomes an invalid
    // one-plane fall.
    if (readings.empty()) {
        return {Fall(1, true)};
    }
    return readings;
}

std::vector<SlidingDecision> Readings(std::string_view code, int familyCount) {
    if (code.empty()) {
        return {Fall(0, false)};
    }
    return familyCount <= 9 ? std::vector<SlidingDecision>{DecodeDigits(code, familyCount)}
                            : NumberReadings(code, familyCount);
}

} // namespace

// Readings always returns at least one decision. Two or more mean an ambiguous number, which this
// overload reports as an invalid fall.
SlidingDecision DecodeSlidingCode(std::string_view code, int familyCount) {
    const std::vector<SlidingDecision> readings = Readings(code, familyCount);
    return readings.size() == 1 ? readings.front() : Fall(1, true);
}

SlidingDecision DecodeSlidingCode(std::string_view code, const std::vector<FamilyRow>& families,
                                  std::string_view pyramidCode) {
    const int familyCount = static_cast<int>(families.size());
    const std::vector<SlidingDecision> readings = Readings(code, familyCount);
    if (readings.size() == 1) {
        return readings.front();
    }
    // The kinematic analysis writes the code of the steepest candidate direction that lies in the
    // block pyramid: take the reading whose direction does, the steepest one if several do.
    using kinematics::Vec3;
    std::vector<Vec3> normals;
    for (const FamilyRow& row : families) {
        normals.push_back(kinematics::PlaneNormal(kinematics::FamilyFromPole(row.polePlunge, row.poleAngle)));
    }
    // A direction lies in the pyramid unless it points against the side a family's character
    // demands. '0' needs d·n ≥ −1e-6 and '1' needs d·n ≤ 1e-6. '2', or a character missing from a
    // short code, sets no limit.
    const auto inPyramid = [&](const Vec3& d) {
        for (int k = 0; k < familyCount; ++k) {
            const char c = static_cast<std::size_t>(k) < pyramidCode.size() ? pyramidCode[static_cast<std::size_t>(k)] : '2';
            const double s = kinematics::Dot(d, normals[static_cast<std::size_t>(k)]);
            if ((c == '0' && s < -1E-6) || (c == '1' && s > 1E-6)) {
                return false;
            }
        }
        return true;
    };
    const SlidingDecision* best = nullptr;
    bool bestInside = false;
    double bestAngle = 0.0;
    for (const SlidingDecision& r : readings) {
        Vec3 d;
        if (r.mode == SlidingMode::OnePlane) {
            d = kinematics::DownDipDirection(normals[static_cast<std::size_t>(r.family1 - 1)]);
        } else {
            d = kinematics::NormalisedCrossProduct(normals[static_cast<std::size_t>(r.family1 - 1)],
                                                   normals[static_cast<std::size_t>(r.family2 - 1)]);
            // The sign of the cross product depends on the family order. Turning it downward gives
            // the line the block would travel along, which both the pyramid test and the angle
            // need.
            if (kinematics::Dot(d, kinematics::kDownVector) <= 0.0) {
                d = kinematics::Negated(d);
            }
        }
        const bool inside = inPyramid(d);
        const double angle = kinematics::AngleFromVertical(d);
        // An inside reading beats any outside one. Among readings on the same side, the smaller
        // angle from vertical (the steeper one) wins. An exact tie keeps the earlier reading,
        // which is the one-plane reading when there is one.
        if (best == nullptr || (inside && !bestInside) || (inside == bestInside && angle < bestAngle)) {
            best = &r;
            bestInside = inside;
            bestAngle = angle;
        }
    }
    return *best;
}

std::optional<SlidingDecision> OwnSlidingMode(const std::vector<FamilyRow>& families, std::string_view pyramidCode,
                                              const std::vector<int>& faceFamilies) {
    namespace k = kinematics;
    std::vector<int> members;
    std::vector<k::Vec3> normals;
    std::vector<int> signs;
    for (int family : faceFamilies) {
        // Families with character '2', families beyond the table and families already taken are
        // skipped, so members, normals and signs stay parallel. A number below 1 gets '2' from the
        // family >= 1 test before its wrapped index matters.
        const std::size_t at = static_cast<std::size_t>(family - 1);
        const char c = family >= 1 && at < pyramidCode.size() ? pyramidCode[at] : '2';
        if ((c != '0' && c != '1') || at >= families.size() ||
            std::find(members.begin(), members.end(), family) != members.end()) {
            continue;
        }
        members.push_back(family);
        normals.push_back(k::PlaneNormal(k::FamilyFromPole(families[at].polePlunge, families[at].poleAngle)));
        signs.push_back(c == '1' ? -1 : 1);
    }
    // The candidates of these families, as the kinematic analysis builds them.
    std::vector<k::Direction> table{{k::kDownVector, 0, 0.0}};
    // Row 0 is straight down, then one down-dip direction per member, then one downward line per
    // pair. modes is filled in step, so a row's index is also its decision's index. Three members
    // give 1 + 3 + 3 = 7 rows.
    std::vector<SlidingDecision> modes{Fall(0, false)};
    for (std::size_t i = 0; i < members.size(); ++i) {
        table.push_back({k::DownDipDirection(normals[i]), 0, 0.0});
        modes.push_back(OnePlane(members[i]));
    }
    for (std::size_t i = 0; i < members.size(); ++i) {
        for (std::size_t j = i + 1; j < members.size(); ++j) {
            k::Vec3 line = k::NormalisedCrossProduct(normals[i], normals[j]);
            if (k::Dot(line, k::kDownVector) <= 0.0) {
                line = k::Negated(line);
            }
            table.push_back({line, 0, 0.0});
            modes.push_back(TwoPlanes(members[i], members[j]));
        }
    }
    for (k::Direction& d : table) {
        d.angle = k::AngleFromVertical(d.v);
    }
    const std::vector<int> marks = k::MarkDirectionsInPyramid(normals, signs, table);
    std::vector<std::size_t> order(table.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The stable sort keeps table order among equal angles. At the same steepness a fall therefore
    // comes before one plane, and one plane before a wedge.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return table[a].angle < table[b].angle; });
    for (std::size_t r : order) {
        if (marks[r] == 1) {
            return modes[r];
        }
    }
    // No candidate lies in the pyramid, straight down included; ComputeStability then records the
    // block as having no own mode.
    return std::nullopt;
}

std::string SlidingModeText(const SlidingDecision& mode, const Translator& Translate) {
    switch (mode.mode) {
    case SlidingMode::OnePlane:
        return Translate("scorre sulla famiglia") + " " + std::to_string(mode.family1);
    case SlidingMode::TwoPlanes:
        return Translate("scorre sulle famiglie") + " " + std::to_string(mode.family1) + " " + Translate("e") + " " +
               std::to_string(mode.family2);
    case SlidingMode::Fall:
        break;
    }
    return Translate("cade");
}

} // namespace orvelt::blksafe
