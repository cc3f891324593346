// The whole run on hand-made wire frames whose blocks are known in closed form; every figure of the
// report is checked against a hand value.
#include "blocks/blksafe/tests/report_reader.h"

#include "reports/markup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace blksafe_test;
using orvelt::markup::FormatFixed;

const double kPi = 4.0 * std::atan(1.0);
const double kDeg = kPi / 180.0;

std::string F2(double x) {
    return FormatFixed(x, 2);
}

// Planar-sliding tetrahedron on a vertical face: A(0,0,0), B(4,0,0), C(0,0,3), D(0,-4,3); it slides
// on ABD (dip psi = atan(3/4) towards the face); unit weight 2.5, friction 30 degrees.
struct Planar {
    double volume = 4.0 * 3.0 * 4.0 / 6.0; // |det(AB, AC, AD)| / 6
    double slidingArea = 4.0 * 5.0 / 2.0;  // |AB x AD| / 2
    double psi = std::atan(3.0 / 4.0);
    double phi = 30.0 * kDeg;
    double unitWeight = 2.5;
    double Weight() const { return volume * unitWeight; }
    // Hoek & Bray plane failure: FS = (c A + W cos(psi) tan(phi)) / (W sin(psi)).
    double Resisting(double cohesion) const {
        return cohesion * slidingArea + Weight() * std::cos(psi) * std::tan(phi);
    }
    double Driving() const { return Weight() * std::sin(psi); }
    double Factor(double cohesion = 0.0) const { return Resisting(cohesion) / Driving(); }
};

void ExpectPlanarBlock(const BlockReport& b, double cohesion) {
    const Planar p;
    EXPECT_EQ(b.volume, "8.00");
    EXPECT_EQ(b.factor, F2(p.Factor(cohesion)));
    EXPECT_EQ(b.bolt10, F2(10 * (p.Driving() - p.Resisting(cohesion))));
    EXPECT_EQ(b.bolt13, F2(10 * (1.3 * p.Driving() - p.Resisting(cohesion))));
}

TEST(BlksafeRun, PlanarTetrahedronWithoutCohesion) {
    DataSetCopy ds("planar_tetrahedron");
    ASSERT_TRUE(ds.Run().ok);
    const Report r = ReadReport(ds.Path(".FOS"));
    ASSERT_EQ(r.blocks.size(), 1u);
    const BlockReport& b = r.blocks[0];
    ExpectPlanarBlock(b, 0.0);
    EXPECT_EQ(b.factor, F2(std::tan(30 * kDeg) / 0.75)); // tan(phi) / tan(psi)
    ASSERT_EQ(b.faces.size(), 3u);
    // Faces in family order: the sliding plane ABD, the side x = 0 (ACD), the back BCD.
    const char* areas[] = {"10.00", "6.00", "10.00"};
    const char* dips[] = {"36.87", "90.00", "36.87"};
    const char* dipDirections[] = {"0.00", "90.00", "90.00"};
    const char* sliding[] = {"SI", "NO", "NO"};
    for (std::size_t f = 0; f < 3; ++f) {
        EXPECT_EQ(b.faces[f].area, areas[f]);
        EXPECT_EQ(b.faces[f].dip, dips[f]);
        EXPECT_EQ(b.faces[f].dipDirection, dipDirections[f]);
        EXPECT_EQ(b.faces[f].sliding, sliding[f]);
        // Triangles: four rows, the last repeating the first, numbered on across the faces.
        ASSERT_EQ(b.faces[f].vertices.size(), 4u);
        EXPECT_EQ(b.faces[f].vertices.front()[1], b.faces[f].vertices.back()[1]);
        EXPECT_EQ(b.faces[f].vertices[0][0], " " + std::to_string(4 * f + 1));
        for (const auto& row : b.faces[f].vertices) {
            // The wire frame is centred on its bounding box: corners at x in {-2, 2}, y in {-2, 2},
            // z in {-1.5, 1.5}.
            EXPECT_TRUE(row[1] == "-2.000" || row[1] == "2.000") << row[1];
            EXPECT_TRUE(row[2] == "-2.000" || row[2] == "2.000") << row[2];
            EXPECT_TRUE(row[3] == "-1.500" || row[3] == "1.500") << row[3];
        }
    }
}

TEST(BlksafeRun, PlanarTetrahedronWithCohesion) {
    DataSetCopy ds("planar_tetrahedron_cohesion");
    ASSERT_TRUE(ds.Run().ok);
    const Report r = ReadReport(ds.Path(".FOS"));
    ASSERT_EQ(r.blocks.size(), 1u);
    ExpectPlanarBlock(r.blocks[0], 0.5);
    // A negative bolt force: no bolt is needed for a factor of safety of 1.0.
    EXPECT_EQ(r.blocks[0].bolt10.front(), '-');
}

TEST(BlksafeRun, SameBlockWithTheRockOnEitherSideOfTheFace) {
    DataSetCopy ds("planar_tetrahedron_rock_beyond");
    ASSERT_TRUE(ds.Run().ok);
    const Report r = ReadReport(ds.Path(".FOS"));
    ASSERT_EQ(r.blocks.size(), 1u);
    ExpectPlanarBlock(r.blocks[0], 0.0);
    EXPECT_EQ(r.blocks[0].faces[0].dipDirection, "180.00");
}

TEST(BlksafeRun, FallCarriesTheWholeWeight) {
    DataSetCopy ds("fall_tetrahedron");
    ASSERT_TRUE(ds.Run().ok);
    const Report r = ReadReport(ds.Path(".FOS"));
    ASSERT_EQ(r.blocks.size(), 1u);
    EXPECT_EQ(r.blocks[0].volume, "8.00");
    EXPECT_EQ(r.blocks[0].factor, "0.00");
    EXPECT_EQ(r.blocks[0].bolt10, "200.00"); // 10 x 8 m3 x 2.5 t/m3
    EXPECT_EQ(r.blocks[0].bolt13, "260.00");
    for (const FaceReport& f : r.blocks[0].faces) {
        EXPECT_EQ(f.sliding, "NO");
    }
}

TEST(BlksafeRun, TwoSeparateBlocks) {
    DataSetCopy ds("two_tetrahedra");
    ASSERT_TRUE(ds.Run().ok);
    const Report r = ReadReport(ds.Path(".FOS"));
    ASSERT_EQ(r.blocks.size(), 2u);
    for (const BlockReport& b : r.blocks) {
        ExpectPlanarBlock(b, 0.0);
        EXPECT_EQ(b.faces.size(), 3u);
    }
    // The second block's heading carries S(2): two blanks before the number.
    EXPECT_NE(std::find(r.lines.begin(), r.lines.end(), "BLOCCO  2"), r.lines.end());
}

// Two copies of the tetrahedron, the second 2 m further east, overlap in a tetrahedron of half
// the size (volume 8 / 8 = 1): their union has volume 8 + 8 - 1 = 15. Its face on the sliding plane
// is the union of two triangles of area 10 that overlap in a triangle of area 10 / 4.
TEST(BlksafeRun, TwoOverlappingBlocksFormTheirUnion) {
    DataSetCopy ds("overlapping_tetrahedra");
    ASSERT_TRUE(ds.Run().ok);
    const Report r = ReadReport(ds.Path(".FOS"));
    ASSERT_EQ(r.blocks.size(), 1u);
    const BlockReport& b = r.blocks[0];
    EXPECT_EQ(b.volume, "15.00");
    const double weight = 15.0 * 2.5, psi = std::atan(0.75);
    const double slidingArea = 10.0 + 10.0 - 2.5;
    const double resisting = 0.2 * slidingArea + weight * std::cos(psi) * std::tan(30 * kDeg);
    const double driving = weight * std::sin(psi);
    EXPECT_EQ(b.factor, F2(resisting / driving));
    EXPECT_EQ(b.bolt10, F2(10 * (driving - resisting)));
    EXPECT_EQ(b.bolt13, F2(10 * (1.3 * driving - resisting)));
    // Faces: the sliding plane 17.5; the sides x = 0 (6) and x = 2 above the first block (6 - 1.5);
    // the backs of the first block beyond x = 2 cut away (10 - 2.5) and of the second block (10).
    std::vector<std::string> areas;
    for (const FaceReport& f : b.faces) {
        areas.push_back(f.area);
    }
    std::sort(areas.begin(), areas.end());
    EXPECT_EQ(areas, (std::vector<std::string>{"10.00", "17.50", "4.50", "6.00", "7.50"}));
}

// Symmetric wedge on a vertical face: toe A(0,0,0), crest B(-2,0,3) and C(2,0,3), E(0,-4,3) in the rock;
// it slides along AE on ABE and ACE. Hoek & Bray: FS = K tan(phi) / tan(psi_i), K = sin(beta) / sin(xi/2),
// beta = 90 degrees for a symmetric wedge, xi the angle between the planes across the line AE.
struct Wedge {
    double weight = (4.0 * 2.0 * 3.0 / 3.0) * 2.5; // volume a c h / 3
    double psi = std::atan(3.0 / 4.0);
    double phi = 30.0 * kDeg;
    double Xi() const {
        const double line[3] = {0.0, -0.8, 0.6};
        auto across = [&](double x) {
            const double v[3] = {x, 0.0, 3.0};
            const double t = v[0] * line[0] + v[1] * line[1] + v[2] * line[2];
            return std::array<double, 3>{v[0] - t * line[0], v[1] - t * line[1], v[2] - t * line[2]};
        };
        const auto u1 = across(-2.0), u2 = across(2.0);
        const double dot = u1[0] * u2[0] + u1[1] * u2[1] + u1[2] * u2[2];
        return std::acos(dot / (u1[0] * u1[0] + u1[1] * u1[1] + u1[2] * u1[2]));
    }
    double K() const { return 1.0 / std::sin(Xi() / 2.0); }
    double Resisting() const { return weight * std::cos(psi) * K() * std::tan(phi); }
    double Driving() const { return weight * std::sin(psi); }
};

void ExpectWedgeBlock(const BlockReport& b) {
    const Wedge w;
    EXPECT_EQ(b.volume, "8.00");
    EXPECT_EQ(b.factor, F2(w.K() * std::tan(w.phi) / std::tan(w.psi)));
    EXPECT_EQ(b.bolt10, F2(10 * (w.Driving() - w.Resisting())));
    EXPECT_EQ(b.bolt13, F2(10 * (1.3 * w.Driving() - w.Resisting())));
}

TEST(BlksafeRun, SymmetricWedge) {
    DataSetCopy ds("symmetric_wedge");
    ASSERT_TRUE(ds.Run().ok);
    const Report r = ReadReport(ds.Path(".FOS"));
    ASSERT_EQ(r.blocks.size(), 1u);
    ExpectWedgeBlock(r.blocks[0]);
    ASSERT_EQ(r.blocks[0].faces.size(), 3u);
    EXPECT_EQ(r.blocks[0].faces[0].sliding, "SI");
    EXPECT_EQ(r.blocks[0].faces[1].sliding, "SI");
    EXPECT_EQ(r.blocks[0].faces[2].sliding, "NO");
    // ABE: normal (12, 6, 8); area |AB x AE| / 2 = sqrt(244) / 2.
    EXPECT_EQ(r.blocks[0].faces[0].area, F2(std::sqrt(244.0) / 2.0));
    EXPECT_EQ(r.blocks[0].faces[0].dip,
              F2(std::floor(std::acos(8 / std::sqrt(244.0)) / kDeg * 100 + 0.5) / 100));
    EXPECT_EQ(r.blocks[0].faces[0].dipDirection,
              F2(std::floor(std::atan2(12.0, 6.0) / kDeg * 100 + 0.5) / 100));
}

TEST(BlksafeRun, FamiliesTenAndElevenInTheSlidingCode) {
    {
        DataSetCopy ds("wedge_families_10_11"); // sliding code 111: families 10 and 11
        ASSERT_TRUE(ds.Run().ok);
        const Report r = ReadReport(ds.Path(".FOS"));
        ASSERT_EQ(r.blocks.size(), 1u);
        ExpectWedgeBlock(r.blocks[0]);
        for (const FaceReport& f : r.blocks[0].faces) {
            EXPECT_EQ(f.sliding, f.dip == "0.00" ? "NO" : "SI") << f.dip;
        }
    }
    {
        DataSetCopy ds("planar_family_10"); // sliding code 10: family 10 alone
        ASSERT_TRUE(ds.Run().ok);
        const Report r = ReadReport(ds.Path(".FOS"));
        ASSERT_EQ(r.blocks.size(), 1u);
        ExpectPlanarBlock(r.blocks[0], 0.0);
    }
}

TEST(BlksafeRun, OpenFaceChainIsDroppedWithANote) {
    DataSetCopy ds("open_chain");
    ASSERT_TRUE(ds.Run().ok);
    const Report r = ReadReport(ds.Path(".FOS"));
    const std::string note =
        "Contorno di una faccia non chiuso: la faccia non \xE8 stata considerata. Famiglia 1";
    EXPECT_NE(std::find(r.lines.begin(), r.lines.end(), note), r.lines.end());
    ASSERT_EQ(r.blocks.size(), 1u);
    EXPECT_EQ(r.blocks[0].faces.size(), 2u);
    // Without that face the block does not close: no figure can be given, and no bolt force reads 0.
    EXPECT_NE(
        std::find(r.lines.begin(), r.lines.end(),
                  "La superficie del blocco non si chiude: volume, fattore di sicurezza e tiri non sono "
                  "definiti. Blocco 1"),
        r.lines.end());
    for (const std::string* figure :
         {&r.blocks[0].volume, &r.blocks[0].factor, &r.blocks[0].bolt10, &r.blocks[0].bolt13}) {
        EXPECT_EQ(*figure, "non definito");
    }
}

// Sliding on a family that has no face on the block: no factor of safety and no bolt forces, with a
// note; the volume stays.
// The code names a fourth family that the block does not touch: the block moves as its own faces
// allow, down the plane ABD (its line with the vertical side x = 0 is that plane's dip), so its
// figures are those of the planar block, and the report says why.
TEST(BlksafeRun, SlidingFamilyWithoutAFace) {
    DataSetCopy ds("planar_tetrahedron");
    std::string fam = ds.Read(".FAM");
    // A fourth family that no block touches: its row goes after the third, the counts become 4.
    const std::size_t rows = fam.find("3\r\n", 9 * 2);
    fam.replace(rows, 1, "4");
    const std::size_t count = fam.rfind("3\r\n0\r\n");
    fam.replace(count, 1, "0\r\n0\r\n0.3\r\n2\r\n0.5\r\n0\r\n4");
    ds.Write(".FAM", fam);
    ds.Write(".RJP", "00111\r\n 4 \r\n");
    ASSERT_TRUE(ds.Run().ok);
    const Report r = ReadReport(ds.Path(".FOS"));
    ASSERT_EQ(r.blocks.size(), 1u);
    ExpectPlanarBlock(r.blocks[0], 0.0);
    EXPECT_EQ(r.blocks[0].faces[0].sliding, "SI");
    const std::string note = "Il blocco non ha facce su una famiglia di scivolamento del codice e si muove come "
                             "permettono le sue facce. Blocco 1, scorre sull";
    EXPECT_NE(std::find_if(r.lines.begin(), r.lines.end(),
                           [&](const std::string& line) { return line.rfind(note, 0) == 0; }),
              r.lines.end());
}

// A block hanging from a horizontal roof, the rock above the face (face digit "0"): the base
// triangle (0,0,0), (4,0,0), (0,4,0) on the roof and the apex 3 m above give 8 m3.
TEST(BlksafeRun, BlockHangingFromARoofFalls) {
    DataSetCopy ds("roof_fall");
    ASSERT_TRUE(ds.Run().ok);
    const Report r = ReadReport(ds.Path(".FOS"));
    ASSERT_EQ(r.blocks.size(), 1u);
    EXPECT_EQ(r.blocks[0].volume, "8.00");
    EXPECT_EQ(r.blocks[0].factor, "0.00");
    EXPECT_EQ(r.blocks[0].bolt10, "200.00");
    EXPECT_EQ(r.blocks[0].bolt13, "260.00");
}

// The planar tetrahedron turned 30 degrees about the strike of its sliding plane, so that the face
// dips 60 degrees, and then 30 degrees about the vertical: same volume, sliding plane 30 degrees flatter.
TEST(BlksafeRun, InclinedFace) {
    DataSetCopy ds("inclined_face");
    ASSERT_TRUE(ds.Run().ok);
    const Report r = ReadReport(ds.Path(".FOS"));
    ASSERT_EQ(r.blocks.size(), 1u);
    const double psi = std::atan(0.75) - 30 * kDeg;
    const double weight = 8.0 * 2.5;
    EXPECT_EQ(r.blocks[0].volume, "8.00");
    EXPECT_EQ(r.blocks[0].factor, F2(std::tan(30 * kDeg) / std::tan(psi)));
    EXPECT_EQ(r.blocks[0].bolt10, F2(10 * weight * (std::sin(psi) - std::cos(psi) * std::tan(30 * kDeg))));
    EXPECT_EQ(r.blocks[0].faces[0].dipDirection, "30.00");
}

TEST(BlksafeRun, TitlesAndOpeningLines) {
    DataSetCopy ds("planar_tetrahedron");
    ASSERT_TRUE(ds.Run().ok);
    const Report r = ReadReport(ds.Path(".FOS"));
    const std::vector<std::string> opening = {"#RESET 2,2,2,2,2,2,12,Arial",
                                              "#HEADER Program ORVELT 32",
                                              "#FOOTER ORVELT",
                                              "#FONTSIZE 14",
                                              "#CENTER",
                                              "Galleria di prova",
                                              "   Fronte 1",
                                              "\xA0#RESET 9,9",
                                              "",
                                              "#FONTSIZE 16",
                                              "#CENTER",
                                              "DESCRIZIONE DEI BLOCCHI",
                                              "",
                                              "#FONTSIZE 10",
                                              "#CENTER",
                                              "#FONTSIZE 14",
                                              "BLOCCO  1"};
    ASSERT_GE(r.lines.size(), opening.size());
    EXPECT_EQ(std::vector<std::string>(r.lines.begin(), r.lines.begin() + static_cast<long>(opening.size())),
              opening);
    EXPECT_EQ(r.lines.back(), "#ENDDOCUMENT");
    // The face-polygon file is left beside the data set.
    EXPECT_TRUE(ds.Has(".FOR"));
}

TEST(BlksafeRun, NoSegmentsGiveTheOpeningLinesAndTheEnd) {
    DataSetCopy ds("planar_tetrahedron");
    std::filesystem::remove(ds.Path(".tit"));
    ds.Write(".FAC", " 0 \r\n");
    ASSERT_TRUE(ds.Run().ok);
    const Report r = ReadReport(ds.Path(".FOS"));
    EXPECT_EQ(r.lines.size(), 13u);
    EXPECT_EQ(r.lines[5], "");
    EXPECT_EQ(r.lines[6], "#FONTSIZE 16");
    EXPECT_EQ(r.lines.back(), "#ENDDOCUMENT");
}

} // namespace
