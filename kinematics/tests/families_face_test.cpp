// Reading the families and the face from small data sets beside the tests.
#include "kinematics/families_face.h"

#include "dataset/blockpyramidfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

namespace k = orvelt::kinematics;

namespace {

std::string Fixture(const std::string& name) {
    return std::string(ORVELT_SOURCE_DIR) + "/kinematics/tests/data/" + name;
}

} // namespace

TEST(ReadFamiliesAndFace, ThreeFamiliesInFourteenRows) {
    k::FamiliesAndFace data;
    ASSERT_TRUE(k::ReadFamiliesAndFace(Fixture("three_families"), data).ok());
    const auto& families = data.table.families;
    ASSERT_EQ(families.size(), 3u);
    struct Row {
        double dip, dipDirection;
    };
    const Row expected[] = {{30, 90}, {60, -240}, {89.985, -90}}; // not wrapped; vertical nudged
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(families[i].dip, expected[i].dip, 1e-5) << i;
        EXPECT_NEAR(families[i].dipDirection, expected[i].dipDirection, 1e-5) << i;
    }
    EXPECT_EQ(families[2].dip, 89.985);
    EXPECT_EQ(data.table.face.dip, 89.985); // face dip 90 in the file
    EXPECT_EQ(data.table.face.dipDirection, 180.0);
    EXPECT_EQ(data.table.faceCount, 1);
    ASSERT_TRUE(data.titles.has_value());
    EXPECT_EQ((*data.titles)[0], "Galleria di prova");
    EXPECT_EQ((*data.titles)[2], "Rilievo 2");
    EXPECT_EQ((*data.titles)[3], "");
}

TEST(ReadFamiliesAndFace, ElevenFamiliesAndAFlatFace) {
    k::FamiliesAndFace data;
    ASSERT_TRUE(k::ReadFamiliesAndFace(Fixture("eleven_families"), data).ok());
    ASSERT_EQ(data.table.families.size(), 11u);
    EXPECT_NEAR(data.table.families[10].dip, 90 - 70, 1e-5);
    EXPECT_EQ(data.table.face.dip, 0.015);
    EXPECT_FALSE(data.titles.has_value()); // no titles file
}

TEST(ReadFamiliesAndFace, FailuresLeaveTheTableAlone) {
    struct Case {
        const char* name;
        orvelt::StatusCode code;
    };
    for (const Case& c : {Case{"twelve_families", orvelt::StatusCode::LimitExceeded},
                          Case{"count_above_rows", orvelt::StatusCode::Malformed},
                          Case{"short_face", orvelt::StatusCode::EndOfFile},
                          Case{"no_such_data_set", orvelt::StatusCode::NotFound}}) {
        k::FamiliesAndFace data;
        data.table.families = {{12, 34}};
        const orvelt::Status status = k::ReadFamiliesAndFace(Fixture(c.name), data);
        EXPECT_EQ(status.code, c.code) << c.name << ": " << status.Message();
        ASSERT_EQ(data.table.families.size(), 1u) << c.name;
        EXPECT_EQ(data.table.families[0].dip, 12.0);
    }
}

// A plunge or an angle of 1E308 radians reads as a number but has no finite value in degrees:
// the file is refused at that value, naming its line, rather than the family lost from the analysis.
TEST(ReadFamiliesAndFace, ValuesInfiniteAfterConversionAreRefused) {
    const std::pair<const char*, std::size_t> cases[] = {{"huge_plunge", 19}, {"huge_angle", 14}};
    for (const auto& [name, line] : cases) {
        k::FamiliesAndFace data;
        const orvelt::Status status = k::ReadFamiliesAndFace(Fixture(name), data);
        EXPECT_EQ(status.code, orvelt::StatusCode::Malformed) << name;
        EXPECT_NE(status.path.find(std::string(name) + ".FAM"), std::string::npos) << name;
        EXPECT_EQ(status.line, line) << name;
        EXPECT_TRUE(data.table.families.empty()) << name;
    }
}

TEST(ReadFamiliesAndFace, AShortFaceFileIsRefusedNamingIt) {
    // The families file reads; the face file is short.
    k::FamiliesAndFace data;
    const orvelt::Status status = k::ReadFamiliesAndFace(Fixture("short_face"), data);
    EXPECT_EQ(status.code, orvelt::StatusCode::EndOfFile);
    EXPECT_NE(status.path.find("short_face.PAR"), std::string::npos);
}

// The example data set's block pyramid is one that the analysis lists as removable, with the
// sliding code it records, and its joint pyramid lies wholly on the free side of the face (the side
// opposite the face digit), so a block of it can leave the rock through the face.
TEST(ReadFamiliesAndFace, ExampleBlockPyramidIsRemovable) {
    const std::string base = std::string(ORVELT_SOURCE_DIR) + "/examples/galleria/galleria";
    orvelt::dataset::BlockPyramidFile chosen;
    if (!orvelt::dataset::ReadBlockPyramidFile(base + ".RJP", chosen).ok())
        GTEST_SKIP() << "no example data set";
    k::FamiliesAndFace data;
    ASSERT_TRUE(k::ReadFamiliesAndFace(base, data).ok());
    const std::size_t m = data.table.families.size();
    ASSERT_EQ(chosen.code.size(), m + 1);
    const std::string joint = chosen.code.substr(0, m);
    const auto planes = k::PlaneNormals(data.table);
    const std::vector<k::Vec3> families(planes.begin(), planes.end() - 1);
    const auto listing =
        k::ListShownPyramids(k::EnumerateJointPyramids(families, k::BuildDirectionTable(families)));
    const auto entry = std::find_if(listing.list.begin(), listing.list.end(),
                                    [&](const k::PyramidListEntry& e) { return e.code == joint; });
    ASSERT_NE(entry, listing.list.end());
    EXPECT_NE(entry->slidingCode, -1);
    EXPECT_EQ(entry->slidingCode, chosen.slidingCode);
    const int freeSide = chosen.code.back() == '1' ? 1 : -1;
    EXPECT_TRUE(k::PyramidInHalfSpace(families, joint, planes.back(), freeSide));
}
