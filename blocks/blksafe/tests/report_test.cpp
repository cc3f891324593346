/*
 * Checks StabilityReportLines and SignedNumberText on hand-built StabilityReportData without
 * touching any file. Each test fills families, blocks and faces, renders them with Identity, and
 * looks for exact lines with Has. The cases cover two-decimal figures, zero written without a
 * sign, undefined or non-finite values written as "non definito", face descriptions with their
 * vertex tables, and the opening and closing markup of an empty report.
 */
#include "blocks/blksafe/stabilityreport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using namespace orvelt::blksafe;

std::string Identity(std::string_view text) {
    return std::string(text);
}

// atan(1) is pi / 4, so dividing by 45 gives one degree in radians.
const double kDeg = std::atan(1.0) / 45.0;

// A family row from dip and dip direction in degrees.
FamilyRow Family(double dip, double dipDirection) {
    // Pole plunge is 90 - dip and pole angle is 90 - dip direction, both in radians; for example
    // Family(45, 0) gives 45 and 90 degrees. The third field is set to 30 degrees and the fourth
    // to zero.
    return {(90.0 - dip) * kDeg, (90.0 - dipDirection) * kDeg, 30 * kDeg, 0.0};
}

FacePolygon Triangle(int family, int block, int firstSlot) {
    FacePolygon f;
    f.family = family;
    f.block = block;
    f.firstSlot = firstSlot;
    f.area = 0.5;
    // Four slots, the last repeating the first so that the outline closes; the area 0.5 matches
    // the right triangle with unit legs.
    f.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    return f;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(StabilityReport, NumberTextsOfTheBlockSummary) {
    StabilityReportData data;
    data.families = {Family(45, 0)};
    data.blocks.resize(3);
    data.blocks[2].volume = 2.0;
    data.blocks[2].factorOfSafety = 1.23456;
    // The bolt forces are printed ten times larger: -0.5 shows as -5.00 and 0.123456 as 1.23,
    // while the factor 1.23456 shows as 1.23. blocks[2] is headed "BLOCCO  3", its index plus one.
    data.blocks[2].bolt10 = -0.5;
    data.blocks[2].bolt13 = 0.123456;
    const auto lines = StabilityReportLines(data, Identity);
    EXPECT_TRUE(Has(lines, "BLOCCO  3"));
    EXPECT_TRUE(Has(lines, "Volume [m\xB3]\t2.00"));
    EXPECT_TRUE(Has(lines, "Fattore di sicurezza [-]\t1.23"));
    EXPECT_TRUE(Has(lines, "Tiro necessario per FS=1.0 [kN]\t-5.00"));
    EXPECT_TRUE(Has(lines, "Tiro necessario per FS=1.3 [kN]\t1.23"));

    // A block at FS 1.00 and of no volume: forces and volume that round to zero from below are
    // written as zero is, without a sign.
    data.blocks[2].volume = -1e-12;
    // Ten times -0.0004 is -0.004, which rounds to -0.00 and must be written 0.00; -1e-12 and -0.0
    // must also lose their sign.
    data.blocks[2].bolt10 = -0.0004;
    data.blocks[2].bolt13 = -0.0;
    const auto zero = StabilityReportLines(data, Identity);
    EXPECT_TRUE(Has(zero, "Volume [m\xB3]\t0.00"));
    EXPECT_TRUE(Has(zero, "Tiro necessario per FS=1.0 [kN]\t0.00"));
    EXPECT_TRUE(Has(zero, "Tiro necessario per FS=1.3 [kN]\t0.00"));
}

TEST(StabilityReport, NothingUndefinedOrNotFiniteIsWrittenAsANumber) {
    StabilityReportData data;
    data.families = {Family(45, 0)};
    data.blocks.resize(1);
    // factorDefined false must give "non definito" even though an infinite factor is also stored.
    data.blocks[0].factorDefined = false;
    data.blocks[0].factorOfSafety = std::numeric_limits<double>::infinity();
    data.blocks[0].volume = std::numeric_limits<double>::quiet_NaN();
    data.blocks[0].bolt10 = -std::numeric_limits<double>::infinity();
    const auto lines = StabilityReportLines(data, Identity);
    EXPECT_TRUE(Has(lines, "Fattore di sicurezza [-]\tnon definito"));
    EXPECT_TRUE(Has(lines, "Volume [m\xB3]\tnon definito"));
    EXPECT_TRUE(Has(lines, "Tiro necessario per FS=1.0 [kN]\tnon definito"));
    for (const std::string& line : lines) {
        // The substring checks catch any printed nan or inf; "non definito" contains neither.
        EXPECT_EQ(line.find("nan"), std::string::npos) << line;
        EXPECT_EQ(line.find("inf"), std::string::npos) << line;
    }
}

TEST(StabilityReport, FaceDescriptionAndVertexTable) {
    StabilityReportData data;
    // 360.004 rounds to 360.00 and must be shown as 0.00; -10 must come back as 350.00.
    data.families = {Family(45, 0), Family(60, 360.004), Family(30, -10)};
    data.blocks.resize(1);
    data.sliding.mode = SlidingMode::OnePlane;
    // Only family 2 slides, so the face on family 2 reads SI and the face on family 3 reads NO.
    data.sliding.family1 = 2;
    // The first triangle fills slots 1 to 4 and the second slots 5 to 8, which is why a row " 8"
    // appears.
    data.faces = {Triangle(2, 1, 1), Triangle(3, 1, 5)};
    const auto lines = StabilityReportLines(data, Identity);
    // A triangle (four vertex slots) asks for 1.5 + 0.4 x 4 cm.
    EXPECT_TRUE(Has(lines, "#NEWPARAGRAPH  3.1"));
    EXPECT_TRUE(Has(lines, "Faccia  1"));
    EXPECT_TRUE(Has(lines, "Faccia  2"));
    // Dip directions that round to 360 and below 0 come back into 0 to 360.
    EXPECT_TRUE(Has(lines, "Immersione [\xB0]\t0.00"));
    EXPECT_TRUE(Has(lines, "Immersione [\xB0]\t350.00"));
    EXPECT_TRUE(Has(lines, "Inclinazione [\xB0]\t60.00"));
    EXPECT_TRUE(Has(lines, "Scivolamento\tSI"));
    EXPECT_TRUE(Has(lines, "Scivolamento\tNO"));
    // Vertex rows numbered by their slot across the file, the closing vertex included.
    EXPECT_TRUE(Has(lines, " 1\t0.000\t0.000\t0.000"));
    EXPECT_TRUE(Has(lines, " 2\t1.000\t0.000\t0.000"));
    EXPECT_TRUE(Has(lines, " 8\t0.000\t0.000\t0.000"));
    // One table header per face, so two faces give two headers.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "n.\tX [m]\tY [m]\tZ [m]"), 2);
}

TEST(StabilityReport, NoBlockGivesTheOpeningLinesAndTheEnd) {
    StabilityReportData data;
    // Empty and blank-only titles are dropped, leaving only "Titolo" before the blank line.
    data.titles = {"", "  ", "Titolo", ""};
    const auto lines = StabilityReportLines(data, Identity);
    const std::vector<std::string> expected = {"#RESET 2,2,2,2,2,2,12,Arial",
                                               "#HEADER Program ORVELT 32",
                                               "#FOOTER ORVELT",
                                               "#FONTSIZE 14",
                                               "#CENTER",
                                               "Titolo",
                                               "",
                                               "#FONTSIZE 16",
                                               "#CENTER",
                                               "DESCRIZIONE DEI BLOCCHI",
                                               "",
                                               "#FONTSIZE 10",
                                               "#CENTER",
                                               "#ENDDOCUMENT"};
    EXPECT_EQ(lines, expected);
}

TEST(StabilityReport, SignedNumberText) {
    // Non-negative numbers get a leading blank in place of the sign, and no trailing zeros are
    // added.
    EXPECT_EQ(SignedNumberText(1), " 1");
    EXPECT_EQ(SignedNumberText(3.5), " 3.5");
    EXPECT_EQ(SignedNumberText(-2), "-2");
}

} // namespace
