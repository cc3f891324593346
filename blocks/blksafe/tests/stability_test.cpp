#include "blocks/blksafe/stability.h"

#include "blocks/blksafe/sliding.h"

#include "blocks/geometry/vector3.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace orvelt::blksafe;
using orvelt::geometry::Vector3;

constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Outward (downward) normal of a sliding plane of dip psi and dip direction dd, both in degrees.
Vector3 SlidingNormal(double dip, double dipDirection) {
    return {-std::sin(dipDirection * kDeg) * std::sin(dip * kDeg),
            -std::cos(dipDirection * kDeg) * std::sin(dip * kDeg), -std::cos(dip * kDeg)};
}

struct PlanarCase {
    double dip, dipDirection, friction, cohesion, area, weight;
};

class PlanarSliding : public ::testing::TestWithParam<PlanarCase> {};

// Hoek & Bray, plane failure without water or tension crack: FS = (c A + W cos(psi) tan(phi)) / (W sin(psi)).
TEST_P(PlanarSliding, MatchesThePlaneFailureFormula) {
    const PlanarCase& c = GetParam();
    SlidingPlane plane{SlidingNormal(c.dip, c.dipDirection), c.area, c.friction * kDeg, c.cohesion};
    const BlockStability s = PlaneStability(c.weight, plane);
    const double driving = c.weight * std::sin(c.dip * kDeg);
    const double resisting =
        c.cohesion * c.area + c.weight * std::cos(c.dip * kDeg) * std::tan(c.friction * kDeg);
    ASSERT_TRUE(s.factorDefined);
    EXPECT_NEAR(s.factorOfSafety, resisting / driving, 1e-12);
    EXPECT_NEAR(s.bolt10, driving - resisting, 1e-9);
    EXPECT_NEAR(s.bolt13, 1.3 * driving - resisting, 1e-9);
    // The bolt force brings the factor of safety to 1.0 and 1.3.
    EXPECT_NEAR((s.resistingForce + s.bolt10) / s.drivingForce, 1.0, 1e-12);
    EXPECT_NEAR((s.resistingForce + s.bolt13) / s.drivingForce, 1.3, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Planes, PlanarSliding,
                         ::testing::Values(PlanarCase{45, 0, 30, 0, 10, 20},
                                           PlanarCase{36.8699, 135, 30, 0.5, 10, 20},
                                           PlanarCase{60, 270, 35, 2.0, 4.5, 3.2},
                                           PlanarCase{20, 359, 40, 0, 0, 100}));

TEST(PlanarSliding, NoCohesionGivesTanPhiOverTanPsiWhateverTheSize) {
    for (double weight : {0.01, 1.0, 1000.0}) {
        const BlockStability s = PlaneStability(weight, {SlidingNormal(45, 0), 7.0, 30 * kDeg, 0.0});
        EXPECT_NEAR(s.factorOfSafety, std::tan(30 * kDeg) / std::tan(45 * kDeg), 1e-12);
        EXPECT_NEAR(s.bolt10, weight * (std::sin(45 * kDeg) - std::cos(45 * kDeg) * std::tan(30 * kDeg)),
                    1e-12);
    }
}

// A symmetric wedge: planes of dip 60 with dip directions 0 +- 40 degrees (Hoek & Bray's wedge factor
// K = sin(beta) / sin(xi / 2), beta = 90 degrees for a symmetric wedge).
TEST(WedgeSliding, MatchesTheWedgeFactorOfASymmetricWedge) {
    const double dip = 60, spread = 40, friction = 30 * kDeg, weight = 50;
    const Vector3 n1 = SlidingNormal(dip, -spread);
    const Vector3 n2 = SlidingNormal(dip, spread);
    const BlockStability s = WedgeStability(weight, {n1, 0, friction, 0}, {n2, 0, friction, 0}, 1e-4);
    // Line of intersection: its trend is 0 by symmetry; its plunge from tan(psi_i) = tan(dip) cos(spread).
    const double plunge = std::atan(std::tan(dip * kDeg) * std::cos(spread * kDeg));
    // The included angle xi between the two planes, measured across the line of intersection:
    // the angle between the planes' lines of steepest slope projected on the section normal to it.
    const Vector3 line{0, std::cos(plunge), -std::sin(plunge)};
    auto across = [&](double dd) {
        // A horizontal direction in the plane (its strike), made normal to the line of intersection.
        Vector3 strike{std::cos(dd * kDeg), -std::sin(dd * kDeg), 0};
        const double along = strike.x * line.x + strike.y * line.y + strike.z * line.z;
        Vector3 v{strike.x - along * line.x, strike.y - along * line.y, strike.z - along * line.z};
        // Point it up from the line: the wedge lies between the two planes, above both.
        if (v.z < 0) {
            v = {-v.x, -v.y, -v.z};
        }
        return v;
    };
    const Vector3 u1 = across(-spread), u2 = across(spread);
    const double cosXi = (u1.x * u2.x + u1.y * u2.y + u1.z * u2.z) /
                         (std::hypot(u1.x, u1.y, u1.z) * std::hypot(u2.x, u2.y, u2.z));
    const double xi = std::acos(cosXi);
    const double k = 1.0 / std::sin(xi / 2);
    EXPECT_NEAR(s.normalForce1 + s.normalForce2, weight * std::cos(plunge) * k, 1e-9);
    EXPECT_NEAR(s.normalForce1, s.normalForce2, 1e-9);
    EXPECT_NEAR(s.factorOfSafety, k * std::tan(friction) / std::tan(plunge), 1e-12);
    EXPECT_NEAR(s.drivingForce, weight * std::sin(plunge), 1e-9);
}

// Any wedge: the normal forces and the driving force balance the weight.
TEST(WedgeSliding, ForcesBalanceTheWeight) {
    const Vector3 n1 = SlidingNormal(55, 320), n2 = SlidingNormal(70, 60);
    const double weight = 12.5;
    const BlockStability s =
        WedgeStability(weight, {n1, 3.0, 25 * kDeg, 0.4}, {n2, 5.0, 35 * kDeg, 0.1}, 1e-4);
    const Vector3 line = orvelt::geometry::VecCross(n1, n2);
    const double len = orvelt::geometry::VecLength(line);
    const Vector3 t{line.x / len, line.y / len, line.z / len};
    const double along = -weight * t.z;
    // W = N1 n1 + N2 n2 + (W.t) t: the part of the weight across the line of intersection presses
    // the block onto both planes along their outward normals.
    EXPECT_NEAR(s.normalForce1 * n1.x + s.normalForce2 * n2.x + along * t.x, 0.0, 1e-9);
    EXPECT_NEAR(s.normalForce1 * n1.y + s.normalForce2 * n2.y + along * t.y, 0.0, 1e-9);
    EXPECT_NEAR(s.normalForce1 * n1.z + s.normalForce2 * n2.z + along * t.z, -weight, 1e-9);
    const double resisting =
        3.0 * 0.4 + s.normalForce1 * std::tan(25 * kDeg) + s.normalForce2 * std::tan(35 * kDeg) + 5.0 * 0.1;
    EXPECT_NEAR(s.factorOfSafety, resisting / std::fabs(along), 1e-12);
}

TEST(FallStability, FactorZeroAndTheWeightAsBoltForces) {
    const BlockStability s = FallStability(20.0);
    EXPECT_TRUE(s.factorDefined);
    EXPECT_EQ(s.factorOfSafety, 0.0);
    EXPECT_DOUBLE_EQ(s.bolt10, 20.0);
    EXPECT_DOUBLE_EQ(s.bolt13, 26.0);
}

// No driving force: the factor of safety is not defined, never infinite or NaN.
TEST(DegenerateStability, HorizontalPlaneOrNoWeightLeavesTheFactorUndefined) {
    const double phi = 30 * kDeg;
    const BlockStability flat = PlaneStability(10.0, {{0, 0, -1}, 4.0, phi, 0.5});
    EXPECT_FALSE(flat.factorDefined);
    EXPECT_TRUE(std::isfinite(flat.factorOfSafety));
    EXPECT_NEAR(flat.bolt10, -(10.0 * std::tan(phi) + 2.0), 1e-12);
    EXPECT_NEAR(flat.bolt13, -(10.0 * std::tan(phi) + 2.0), 1e-12);

    const BlockStability weightless = PlaneStability(0.0, {SlidingNormal(45, 0), 4.0, phi, 0.5});
    EXPECT_FALSE(weightless.factorDefined);
    EXPECT_NEAR(weightless.bolt10, -2.0, 1e-12);

    const BlockStability weightlessWedge =
        WedgeStability(0.0, {SlidingNormal(60, 320), 1, phi, 0}, {SlidingNormal(60, 40), 1, phi, 0}, 1e-4);
    EXPECT_FALSE(weightlessWedge.factorDefined);
    EXPECT_TRUE(std::isfinite(weightlessWedge.bolt10));
}

TEST(DegenerateStability, ParallelWedgePlanesGiveTheBoltForcesOfAFall) {
    const Vector3 n = SlidingNormal(50, 10);
    for (const Vector3& other : {n, Vector3{-n.x, -n.y, -n.z}}) {
        const BlockStability s = WedgeStability(8.0, {n, 2, 0.5, 0.1}, {other, 2, 0.5, 0.1}, 1e-4);
        EXPECT_FALSE(s.factorDefined);
        EXPECT_DOUBLE_EQ(s.bolt10, 8.0);
        EXPECT_DOUBLE_EQ(s.bolt13, 10.4);
    }
}

// Two sliding families whose planes are parallel never meet: there is no line for the block to
// slide along, so the figures are those of a fall (T = W, 1.3 W) without a factor of safety, and
// the report says why.
TEST(DegenerateStability, ParallelWedgePlanesAreNoted) {
    const Vector3 n = SlidingNormal(50, 10);
    for (const double weight : {8.0, 0.0}) {
        std::vector<BlockStability> blocks{WedgeStability(weight, {n, 2, 0.5, 0.1}, {n, 3, 0.5, 0.1}, 1e-4),
                                           WedgeStability(weight, {SlidingNormal(60, 320), 2, 0.5, 0},
                                                          {SlidingNormal(60, 40), 3, 0.5, 0}, 1e-4)};
        EXPECT_DOUBLE_EQ(blocks[0].bolt10, weight);
        EXPECT_DOUBLE_EQ(blocks[0].bolt13, 1.3 * weight);
        SlidingDecision d;
        d.mode = SlidingMode::TwoPlanes;
        d.family1 = 1;
        d.family2 = 2;
        std::vector<FacePolygon> faces{{1, 2.0, {}, 1, 1}, {2, 3.0, {}, 1, 5}, {1, 2.0, {}, 2, 9}, {2, 3.0, {}, 2, 13}};
        std::vector<ReportNote> notes;
        MarkUndefinedFigures(blocks, {true, true}, notes,
                             [](std::string_view text) { return std::string(text); });
        ASSERT_EQ(notes.size(), weight > 0 ? 1u : 2u);
        EXPECT_EQ(notes[0].text.rfind("I piani delle due famiglie di scivolamento sono paralleli", 0), 0u);
        EXPECT_EQ(notes[0].text.substr(notes[0].text.size() - 8), "Blocco 1");
        EXPECT_TRUE(blocks[0].forcesDefined);
        EXPECT_FALSE(blocks[0].factorDefined);
        EXPECT_FALSE(blocks[1].parallelPlanes);
    }
}

TEST(DegenerateStability, HorizontalLineOfIntersection) {
    // Planes dipping 40 degrees north and south meet along a horizontal east-west line.
    const BlockStability s = WedgeStability(10.0, {SlidingNormal(40, 0), 2, 30 * kDeg, 0.2},
                                            {SlidingNormal(40, 180), 3, 30 * kDeg, 0.2}, 1e-4);
    EXPECT_FALSE(s.factorDefined);
    EXPECT_TRUE(std::isfinite(s.bolt10));
    EXPECT_NEAR(s.bolt10, -s.resistingForce, 1e-9);
    EXPECT_NEAR(s.bolt13, -s.resistingForce, 1e-9);
}

// A symmetric wedge on planes dipping 40 degrees north and south: the horizontal weight parts
// cancel, so each plane carries N = W / (2 cos 40); nothing drives the block along the line, so
// the factor of safety R / 0 is not a number and the report says why, while the bolt forces
// D - R and 1.3 D - R are both -R.
TEST(DegenerateStability, HorizontalLineOfIntersectionHasItsClosedFormForcesAndANote) {
    const double weight = 10.0, phi = 30 * kDeg;
    std::vector<BlockStability> blocks{
        WedgeStability(weight, {SlidingNormal(40, 0), 2, phi, 0.2}, {SlidingNormal(40, 180), 3, phi, 0.5}, 1e-4)};
    const double n = weight / (2 * std::cos(40 * kDeg));
    const double resisting = 2 * 0.2 + 2 * n * std::tan(phi) + 3 * 0.5;
    EXPECT_NEAR(blocks[0].normalForce1, n, 1e-9);
    EXPECT_NEAR(blocks[0].normalForce2, n, 1e-9);
    EXPECT_NEAR(blocks[0].bolt10, -resisting, 1e-9);
    EXPECT_NEAR(blocks[0].bolt13, -resisting, 1e-9);
    EXPECT_FALSE(blocks[0].factorDefined);

    SlidingDecision d;
    d.mode = SlidingMode::TwoPlanes;
    d.family1 = 1;
    d.family2 = 2;
    std::vector<FacePolygon> faces(2);
    faces[0] = {1, 2.0, {}, 1, 1};
    faces[1] = {2, 3.0, {}, 1, 5};
    std::vector<ReportNote> notes;
    MarkUndefinedFigures(blocks, {true}, notes, [](std::string_view text) { return std::string(text); });
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].text.rfind("Il blocco non scivola: la linea o il piano di scivolamento", 0), 0u);
    EXPECT_EQ(notes[0].text.substr(notes[0].text.size() - 8), "Blocco 1");
    EXPECT_TRUE(blocks[0].forcesDefined);

    // A wedge that slides gets no such note.
    std::vector<BlockStability> sliding{
        WedgeStability(weight, {SlidingNormal(60, 320), 2, phi, 0}, {SlidingNormal(60, 40), 3, phi, 0}, 1e-4)};
    notes.clear();
    MarkUndefinedFigures(sliding, {true}, notes, [](std::string_view text) { return std::string(text); });
    EXPECT_TRUE(notes.empty());
}

TEST(FamilyOutwardNormal, ReversedWhenTheBlockLiesAbove) {
    const FamilyRow row{std::asin(0.8), 2 * std::atan(1.0), 0, 0}; // dip 36.87, dip direction 0
    const Vector3 up = FamilyOutwardNormal(row, '1');
    const Vector3 down = FamilyOutwardNormal(row, '0');
    EXPECT_NEAR(up.x, 0.0, 1e-12);
    EXPECT_NEAR(up.y, 0.6, 1e-12);
    EXPECT_NEAR(up.z, 0.8, 1e-12);
    EXPECT_NEAR(down.z, -0.8, 1e-12);
    EXPECT_EQ(PyramidCharacter("0121", 1), '0');
    EXPECT_EQ(PyramidCharacter("0121", 4), '1');
    EXPECT_EQ(PyramidCharacter("01", 3), '\0');
}

} // namespace

namespace {

// The sliding area of a block is the sum over its faces on the sliding family.
TEST(ComputeStability, SlidingAreaIsSummedOverTheBlocksFacesOnTheFamily) {
    BlksafeInputs in;
    in.unitWeight = 2.0;
    in.pyramidCode = "011";
    in.families = {{std::asin(std::cos(40 * kDeg)), 2 * std::atan(1.0), 30 * kDeg, 0.5},
                   {0.3, 0.2, 0.1, 7.0}};
    SlidingDecision d;
    d.mode = SlidingMode::OnePlane;
    d.family1 = 1;
    std::vector<FacePolygon> faces(4);
    faces[0] = {1, 3.0, {}, 1, 1};
    faces[1] = {2, 5.0, {}, 1, 5};
    faces[2] = {1, 1.5, {}, 1, 9};
    faces[3] = {1, 4.0, {}, 2, 13};
    const auto results = ComputeStability(in, d, faces, {1.0, 3.0});
    ASSERT_EQ(results.size(), 2u);
    const double w1 = 2.0, w2 = 6.0;
    EXPECT_NEAR(results[0].resistingForce, w1 * std::cos(40 * kDeg) * std::tan(30 * kDeg) + 0.5 * 4.5, 1e-12);
    EXPECT_NEAR(results[1].resistingForce, w2 * std::cos(40 * kDeg) * std::tan(30 * kDeg) + 0.5 * 4.0, 1e-12);
    EXPECT_NEAR(results[1].drivingForce, w2 * std::sin(40 * kDeg), 1e-12);
    EXPECT_DOUBLE_EQ(results[1].volume, 3.0);
}

} // namespace

namespace {

// ---- blocks judged by the way their own faces let them move ------------------------------------

using P3 = std::array<double, 3>;

P3 Upward(double dip, double dipDirection) {
    return {std::sin(dip * kDeg) * std::sin(dipDirection * kDeg), std::sin(dip * kDeg) * std::cos(dipDirection * kDeg),
            std::cos(dip * kDeg)};
}
double Dot3(const P3& a, const P3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
P3 Cross3(const P3& a, const P3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Det3(const P3& a, const P3& b, const P3& c) {
    return Dot3(a, Cross3(b, c));
}

struct OwnFamily {
    double dip, direction, friction, cohesion; // degrees, t/m2
    char side;                                 // character of the block-pyramid code
};

// Five families and the sides of the block: above 1 to 4, below the steep family 5.
const std::vector<OwnFamily> kOwnFamilies{{60, 140, 30, 0.4, '0'}, {60, 220, 35, 0.2, '0'}, {30, 180, 25, 0.3, '0'},
                                          {0, 0, 30, 0.1, '0'},    {85, 90, 40, 0.5, '1'}};

struct OwnCase {
    const char* sliding;                        // sliding code
    std::vector<std::pair<int, double>> faces;  // family and area of the block's faces
    bool own;                                   // judged by its own faces
    std::vector<int> mode;                      // the sliding families of the mode it is judged by
    const char* modeText;                       // the mode named in the report (own faces only)
};

// The factor of safety and the bolt force for 1.0 of a block of weight w sliding on `planes`,
// resolving the weight on the normals of those planes and the free direction along which the block
// moves: nothing holds a fall; one plane takes W.n and leaves W - (W.n) n; two planes take
// W = a n1 + b n2 + c s (Cramer) and leave c along their line s.
std::pair<double, double> IndependentFigures(double w, const std::vector<int>& planes,
                                             const std::vector<std::pair<int, double>>& faces) {
    const P3 weight{0, 0, -w};
    const auto area = [&](int family) {
        double sum = 0;
        for (const auto& [f, a] : faces)
            sum += f == family ? a : 0;
        return sum;
    };
    double resisting = 0, driving = w;
    if (planes.size() == 1) {
        const OwnFamily& f = kOwnFamilies[static_cast<std::size_t>(planes[0] - 1)];
        const P3 n = Upward(f.dip, f.direction);
        const double normal = Dot3(weight, n);
        const P3 free{weight[0] - normal * n[0], weight[1] - normal * n[1], weight[2] - normal * n[2]};
        driving = std::sqrt(Dot3(free, free));
        resisting = std::fabs(normal) * std::tan(f.friction * kDeg) + f.cohesion * area(planes[0]);
    } else if (planes.size() == 2) {
        const OwnFamily& f1 = kOwnFamilies[static_cast<std::size_t>(planes[0] - 1)];
        const OwnFamily& f2 = kOwnFamilies[static_cast<std::size_t>(planes[1] - 1)];
        const P3 n1 = Upward(f1.dip, f1.direction), n2 = Upward(f2.dip, f2.direction);
        P3 s = Cross3(n1, n2);
        const double length = std::sqrt(Dot3(s, s));
        s = {s[0] / length, s[1] / length, s[2] / length};
        const double det = Det3(n1, n2, s);
        const double a = Det3(weight, n2, s) / det, b = Det3(n1, weight, s) / det, c = Det3(n1, n2, weight) / det;
        driving = std::fabs(c);
        resisting = std::fabs(a) * std::tan(f1.friction * kDeg) + std::fabs(b) * std::tan(f2.friction * kDeg) +
                    f1.cohesion * area(planes[0]) + f2.cohesion * area(planes[1]);
    }
    return {resisting / driving, driving - resisting};
}

// Blocks with and without faces on the code's sliding families: a block bounded by every family of
// the code's mode is judged by it; another moves as its own faces allow (a fall, one plane, two).
TEST(OwnSlidingMode, BlocksWithoutAFaceOnASlidingFamilyMoveAsTheirFacesAllow) {
    const std::vector<OwnCase> cases{
        {"12", {{1, 4.0}, {2, 5.0}, {5, 3.0}}, false, {1, 2}, ""},
        {"3", {{1, 4.0}, {2, 5.0}, {3, 6.0}, {3, 1.5}}, false, {3}, ""},
        // Families 1 and 3: the dip of 3 (60 degrees from the vertical) is the steepest way out.
        {"12", {{1, 4.0}, {3, 6.0}}, true, {3}, "scorre sulla famiglia 3"},
        // Families 1 and 2 hold it like a wedge; the code's plane 3 does not touch it.
        {"3", {{1, 4.0}, {2, 5.0}}, true, {1, 2}, "scorre sulle famiglie 1 e 2"},
        // Family 1 beneath, the steep family 5 above: the line where they meet.
        {"12", {{1, 4.0}, {5, 3.0}}, true, {1, 5}, "scorre sulle famiglie 1 e 5"},
        // Only the steep family 5, above the block: nothing holds it.
        {"12", {{5, 3.0}}, true, {}, "cade"},
    };
    BlksafeInputs in;
    in.unitWeight = 2.6;
    std::string code;
    for (const OwnFamily& f : kOwnFamilies) {
        in.families.push_back({(90 - f.dip) * kDeg, (90 - f.direction) * kDeg, f.friction * kDeg, f.cohesion});
        code += f.side;
    }
    in.pyramidCode = code + "1";
    const auto identity = [](std::string_view text) { return std::string(text); };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const OwnCase& k = cases[c];
        SCOPED_TRACE("case " + std::to_string(c + 1));
        std::vector<FacePolygon> faces;
        for (const auto& [family, area] : k.faces)
            faces.push_back({family, area, {}, 1, 1});
        const double volume = 7.5;
        std::vector<BlockStability> blocks =
            ComputeStability(in, DecodeSlidingCode(k.sliding, in.FamilyCount()), faces, {volume});
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].ownMode, k.own);
        const auto [factor, bolt10] = IndependentFigures(volume * in.unitWeight, k.mode, k.faces);
        ASSERT_TRUE(blocks[0].factorDefined);
        EXPECT_NEAR(blocks[0].factorOfSafety, factor, 1e-9 * (1 + factor));
        EXPECT_NEAR(blocks[0].bolt10, bolt10, 1e-9 * volume * in.unitWeight);
        std::vector<ReportNote> notes;
        MarkUndefinedFigures(blocks, {true}, notes, identity);
        EXPECT_TRUE(blocks[0].forcesDefined);
        if (k.own) {
            ASSERT_EQ(notes.size(), 1u);
            EXPECT_EQ(notes[0].text, "Il blocco non ha facce su una famiglia di scivolamento del codice e si muove "
                                     "come permettono le sue facce. Blocco 1, " +
                                         std::string(k.modeText));
        } else {
            EXPECT_TRUE(notes.empty());
        }
    }
}

// A block whose own faces are the horizontal family and a steep one slides on a horizontal plane or
// line: nothing drives it, so no factor of safety, with its notes; the bolt forces are -R.
TEST(OwnSlidingMode, AHorizontalWayOutHasNoFactorButItsNotes) {
    BlksafeInputs in;
    in.unitWeight = 2.6;
    for (const OwnFamily& f : kOwnFamilies) {
        in.families.push_back({(90 - f.dip) * kDeg, (90 - f.direction) * kDeg, f.friction * kDeg, f.cohesion});
        in.pyramidCode += f.side;
    }
    in.pyramidCode += "1";
    const std::vector<FacePolygon> faces{{4, 6.0, {}, 1, 1}, {5, 3.0, {}, 1, 5}};
    std::vector<BlockStability> blocks = ComputeStability(in, DecodeSlidingCode("3", 5), faces, {2.0});
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_TRUE(blocks[0].ownMode);
    EXPECT_NE(blocks[0].mode.mode, SlidingMode::Fall);
    EXPECT_FALSE(blocks[0].factorDefined);
    EXPECT_NEAR(blocks[0].bolt10, blocks[0].bolt13, 1e-9);
    EXPECT_LT(blocks[0].bolt10, 0.0);
    std::vector<ReportNote> notes;
    MarkUndefinedFigures(blocks, {true}, notes, [](std::string_view text) { return std::string(text); });
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1].text.rfind("Il blocco non scivola: la linea o il piano di scivolamento", 0), 0u);
    EXPECT_TRUE(blocks[0].forcesDefined);
}

} // namespace
