// The kinematic page as the plot record holds it.
#include "pages/kinematic/kinematic_page.h"

#include "kinematics/families_face.h"
#include "kinematics/tests/label_boxes.h"
#include "kinematics/tests/roof_sets.h"
#include "plot/recordingsink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace orvelt::pages {
namespace {

namespace k = orvelt::kinematics;

k::FamilyTable ThreeFamilies() {
    k::FamilyTable table;
    table.families = {{55.0, 160.0}, {70.0, 250.0}, {65.0, 80.0}};
    table.face = {89.985, 180.0};
    return table;
}

// Both diagrams of the page for three crossing families, the example, eleven families (the
// fixture and generated sets) and roofs of subvertical families: no two texts overlap (titles,
// family numbers, codes and sliding codes), and no two labels of a diagram stand closer than
// their text height; every code and sliding code is written inside its diagram, those of
// pyramids beyond the drawn area too.
TEST(KinematicPage, NoTwoLabelsOverlap) {
    const std::string source = ORVELT_SOURCE_DIR;
    std::vector<std::pair<std::string, k::FamilyTable>> sets{{"three families", ThreeFamilies()}};
    for (const std::string& base :
         {source + "/examples/galleria/galleria", source + "/kinematics/tests/data/eleven_families"}) {
        k::FamiliesAndFace data;
        ASSERT_TRUE(k::ReadFamiliesAndFace(base, data).ok()) << base;
        sets.emplace_back(base, data.table);
    }
    for (auto& generated : k::testing::GeneratedElevenFamilies())
        sets.push_back(std::move(generated));
    for (auto& roof : k::testing::GeneratedRoofs())
        sets.push_back(std::move(roof));
    for (const auto& [name, table] : sets) {
        plot::RecordingSink sink;
        plot::Plotter plotter(sink);
        plotter.SetPenTablePath(std::string(ORVELT_SOURCE_DIR) + "/kinematics/tests/data/pens.CFG");
        DrawKinematicPageOn(plotter, table, {"Galleria", "", "Fronte 1", ""});
        const auto boxes = k::testing::TextBoxes(plotter);
        k::testing::ExpectNoTwoBoxesOverlap(boxes, name);
        // The labels of each diagram: the texts inside its box (the titles stand outside both).
        const auto planes = k::PlaneNormals(table);
        const std::vector<k::Vec3> families(planes.begin(), planes.begin() + static_cast<long>(table.families.size()));
        std::size_t codes = 0, slidingCodes = 0;
        for (const auto& p : k::EnumerateJointPyramids(families, k::BuildDirectionTable(families))) {
            // Every pyramid of the families, those beyond the drawn area included.
            codes += p.status != k::PyramidStatus::Empty ? 1 : 0;
            slidingCodes += p.status != k::PyramidStatus::Empty && p.slidingCode != -1 ? 1 : 0;
        }
        for (const auto& [bottom, expected] : {std::pair{13.5, codes}, std::pair{1.5, slidingCodes}}) {
            std::vector<k::testing::TextBox> labels;
            for (const auto& b : boxes)
                if (b.bottom >= bottom && b.top <= bottom + 10.5)
                    labels.push_back(b);
            EXPECT_EQ(labels.size(), table.families.size() + expected) << name << ", diagram at " << bottom;
            k::testing::ExpectLabelsApart(labels, name + ", diagram at " + std::to_string(bottom));
        }
    }
}

TEST(KinematicPage, LabelTexts) {
    EXPECT_EQ(KinematicLabelText(1, "011", 5), "011");
    EXPECT_EQ(KinematicLabelText(1, "0", -1), "0");
    EXPECT_EQ(KinematicLabelText(2, "011", -1), "");
    EXPECT_EQ(KinematicLabelText(2, "011", 0), "0");
    EXPECT_EQ(KinematicLabelText(2, "101", 13), "13");
}

TEST(KinematicPage, TitleBlockAndBothDiagrams) {
    plot::RecordingSink sink;
    plot::Plotter plotter(sink);
    // Pen p of this table has the colour ((p - 1) % 15 + 1) * 1001.
    plotter.SetPenTablePath(std::string(ORVELT_SOURCE_DIR) + "/kinematics/tests/data/pens.CFG");
    constexpr plot::RgbColour kLabelColour = 13 * 1001;
    DrawKinematicPageOn(plotter, ThreeFamilies(), {"Galleria", "", "Fronte 1", ""});

    const auto& texts = plotter.Texts().Entries();
    auto find = [&](const std::string& text, double y) {
        for (const auto& t : texts)
            if (t.Text == text && std::abs(t.Y - y) < 1e-9)
                return &t;
        return static_cast<const plot::TextEntry*>(nullptr);
    };
    const struct {
        const char* text;
        double y, height;
    } titles[] = {{"ANALISI DEI CINEMATISMI", 27.0, 0.5},
                  {"Galleria", 26.0, 0.3},
                  {"", 25.5, 0.25},
                  {"Fronte 1", 25.0, 0.25},
                  {"", 24.5, 0.25},
                  {"PIRAMIDI DI GIUNTI", 12.7, 0.4},
                  {"PIANI DI SCIVOLAMENTO", 0.7, 0.4}};
    for (const auto& t : titles) {
        const plot::TextEntry* entry = find(t.text, t.y);
        ASSERT_NE(entry, nullptr) << t.text;
        EXPECT_DOUBLE_EQ(entry->X, 10.55);
        EXPECT_DOUBLE_EQ(entry->Height, t.height);
        EXPECT_EQ(entry->Nchar, -2);
    }

    // The labels of each diagram are those of the enumeration: every located pyramid's code above,
    // every sliding code below; all inside their boxes.
    const k::FamilyTable table = ThreeFamilies();
    const auto planes = k::PlaneNormals(table);
    const std::vector<k::Vec3> families(planes.begin(), planes.begin() + 3);
    const auto pyramids = k::EnumerateJointPyramids(families, k::BuildDirectionTable(families));
    std::multiset<std::string> upper, lower, expectedUpper, expectedLower;
    for (const auto& p : pyramids) {
        if (p.status != k::PyramidStatus::Shown)
            continue;
        expectedUpper.insert(p.code);
        if (p.slidingCode != -1)
            expectedLower.insert(std::to_string(p.slidingCode));
    }
    for (const auto& t : texts) {
        if (t.Colour != kLabelColour)
            continue;
        EXPECT_DOUBLE_EQ(t.Height, 0.15);
        EXPECT_GE(t.X, 2.0);
        EXPECT_LE(t.X, 19.0);
        if (t.Y > 13.5 && t.Y < 24.0)
            upper.insert(t.Text);
        else if (t.Y > 1.5 && t.Y < 12.0)
            lower.insert(t.Text);
        else
            ADD_FAILURE() << "label " << t.Text << " outside both boxes at y " << t.Y;
    }
    ASSERT_FALSE(expectedUpper.empty());
    EXPECT_EQ(upper, expectedUpper);
    EXPECT_EQ(lower, expectedLower);
    EXPECT_EQ(expectedUpper.count("011"), 1u); // the example's removable pyramid is labelled
}

// One family dipping 70 towards east: its upper half-space "0" slides on it (sliding code 1) and
// its lower half-space "1" holds straight down (0). Both reach the diagram, so both diagrams of
// the page show both of them.
TEST(KinematicPage, SteepSingleFamilyShowsBothHalfSpaces) {
    plot::RecordingSink sink;
    plot::Plotter plotter(sink);
    plotter.SetPenTablePath(std::string(ORVELT_SOURCE_DIR) + "/kinematics/tests/data/pens.CFG");
    constexpr plot::RgbColour kLabelColour = 13 * 1001;
    k::FamilyTable table;
    table.families = {{70.0, 90.0}};
    table.face = {80.0, 180.0};
    DrawKinematicPageOn(plotter, table, {"", "", "", ""});
    std::multiset<std::string> upper, lower;
    for (const auto& t : plotter.Texts().Entries()) {
        if (t.Colour != kLabelColour)
            continue;
        (t.Y > 13.5 ? upper : lower).insert(t.Text);
    }
    EXPECT_EQ(upper, (std::multiset<std::string>{"0", "1"}));
    EXPECT_EQ(lower, (std::multiset<std::string>{"0", "1"}));
}

} // namespace
} // namespace orvelt::pages
