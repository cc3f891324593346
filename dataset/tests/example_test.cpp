// The example data set: every file reads, writes back byte for byte, and holds what the chain
// relies on (traces on the face, every record in one family, a removable block-pyramid code).
#include "dataset/blockpyramidfile.h"
#include "dataset/faceparametersfile.h"
#include "dataset/familiesfile.h"
#include "dataset/surveyfile.h"

#include "base/textfile.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <random>

namespace orvelt::dataset {
namespace {

const std::string kExample = std::string(ORVELT_SOURCE_DIR) + "/examples/galleria/galleria";

using Vec = std::array<double, 3>;

Vec Cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Vec& a, const Vec& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec Unit(const Vec& v) {
    const double n = std::sqrt(Dot(v, v));
    return {v[0] / n, v[1] / n, v[2] / n};
}
// Upward unit normal of a plane from dip and dip direction in degrees (x east, y north, z up).
Vec NormalOf(double dip, double dipDirection) {
    const double d = dip * std::numbers::pi / 180, a = dipDirection * std::numbers::pi / 180;
    return {std::sin(d) * std::sin(a), std::sin(d) * std::cos(a), std::cos(d)};
}

class TempFolder {
public:
    TempFolder() {
        std::random_device device;
        path_ = std::filesystem::temp_directory_path() / ("orvelt-example-" + std::to_string(device()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string base() const { return (path_ / "galleria").string(); }

private:
    std::filesystem::path path_;
};

std::string Bytes(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(path, bytes)) << path;
    return bytes;
}

TEST(ExampleDataSet, EveryFileWritesBackByteForByte) {
    TempFolder folder;
    SurveyFile survey;
    ASSERT_TRUE(ReadSurveyFile(kExample + ".ril", survey));
    ASSERT_TRUE(WriteSurveyFile(folder.base() + ".ril", survey));
    EXPECT_EQ(Bytes(folder.base() + ".ril"), Bytes(kExample + ".ril"));

    TitlesFile titles;
    ASSERT_TRUE(ReadTitlesFile(kExample + ".tit", titles));
    ASSERT_TRUE(WriteTitlesFile(folder.base() + ".tit", titles));
    EXPECT_EQ(Bytes(folder.base() + ".tit"), Bytes(kExample + ".tit"));

    FaceParameters face;
    ASSERT_TRUE(ReadFaceParametersFile(kExample + ".PAR", face));
    ASSERT_TRUE(WriteFaceParametersFile(folder.base() + ".PAR", face));
    EXPECT_EQ(Bytes(folder.base() + ".PAR"), Bytes(kExample + ".PAR"));

    FamiliesFile families;
    ASSERT_TRUE(ReadFamiliesFile(kExample + ".FAM", families));
    ASSERT_TRUE(WriteFamiliesFile(folder.base() + ".FAM", families));
    EXPECT_EQ(Bytes(folder.base() + ".FAM"), Bytes(kExample + ".FAM"));

    BlockPyramidFile pyramid;
    ASSERT_TRUE(ReadBlockPyramidFile(kExample + ".RJP", pyramid));
    ASSERT_TRUE(WriteBlockPyramidFile(folder.base() + ".RJP", pyramid));
    EXPECT_EQ(Bytes(folder.base() + ".RJP"), Bytes(kExample + ".RJP"));

    // And what was written reads back to the same values.
    SurveyFile surveyBack;
    ASSERT_TRUE(ReadSurveyFile(folder.base() + ".ril", surveyBack));
    EXPECT_EQ(surveyBack.records, survey.records);
    FamiliesFile familiesBack;
    ASSERT_TRUE(ReadFamiliesFile(folder.base() + ".FAM", familiesBack));
    EXPECT_EQ(familiesBack.rows, families.rows);
    EXPECT_EQ(familiesBack.members, families.members);
}

TEST(ExampleDataSet, RecordsFamiliesAndTracesFitTheChain) {
    SurveyFile survey;
    FamiliesFile families;
    FaceParameters face;
    ASSERT_TRUE(ReadSurveyFile(kExample + ".ril", survey));
    ASSERT_TRUE(ReadFamiliesFile(kExample + ".FAM", families));
    ASSERT_TRUE(ReadFaceParametersFile(kExample + ".PAR", face));

    ASSERT_GE(survey.records.size(), 30u);
    ASSERT_LE(survey.records.size(), kMaxSurveyRecords);
    ASSERT_EQ(families.rows.size(), survey.records.size());
    ASSERT_GE(families.familyCount, 3);
    ASSERT_LE(families.familyCount, 4);

    // Every record in exactly one family, and its own pole close to the family's mean pole.
    std::vector<int> familyOf(survey.records.size(), -1);
    for (int f = 0; f < families.familyCount; ++f) {
        for (int member : families.members[static_cast<std::size_t>(f)]) {
            ASSERT_EQ(familyOf[static_cast<std::size_t>(member - 1)], -1) << member;
            familyOf[static_cast<std::size_t>(member - 1)] = f;
        }
    }
    for (std::size_t i = 0; i < survey.records.size(); ++i) {
        ASSERT_GE(familyOf[i], 0) << "record " << i + 1;
        const auto& record = survey.records[i];
        const auto& mean = families.rows[static_cast<std::size_t>(familyOf[i])];
        const Vec own = NormalOf(record.dip, record.dipDirection);
        const Vec family =
            NormalOf(DipFromPlunge(mean.familyPlunge), DipDirectionFromAngle(mean.familyAngle));
        EXPECT_GT(Dot(own, family), std::cos(40 * std::numbers::pi / 180)) << "record " << i + 1;
        // The file's pole columns are the record's own orientation.
        EXPECT_NEAR(DipFromPlunge(families.rows[i].polePlunge), record.dip, 1e-5);
    }

    // Each trace, drawn along the line in which its family's mean plane cuts the face, lies on
    // the face rectangle (x along the face, y up it; the wall is vertical and faces south, so the
    // face-plane view has x east).
    ASSERT_DOUBLE_EQ(face.faceDip, 90);
    ASSERT_DOUBLE_EQ(face.faceDipDirection, 180);
    const Vec faceNormal = NormalOf(face.faceDip, face.faceDipDirection);
    for (std::size_t i = 0; i < survey.records.size(); ++i) {
        const auto& mean = families.rows[static_cast<std::size_t>(familyOf[i])];
        const Vec t = Cross(
            NormalOf(DipFromPlunge(mean.familyPlunge), DipDirectionFromAngle(mean.familyAngle)), faceNormal);
        double dx = t[0], dy = t[2];
        const double length = std::hypot(dx, dy);
        dx /= length, dy /= length;
        if (dy < 0)
            dx = -dx, dy = -dy;
        const auto& r = survey.records[i];
        const double x2 = r.traceX + r.traceLength * dx, y2 = r.traceY + r.traceLength * dy;
        for (double x : {r.traceX, x2})
            EXPECT_TRUE(x >= -1e-6 && x <= face.faceWidth + 1e-6) << "record " << i + 1;
        for (double y : {r.traceY, y2})
            EXPECT_TRUE(y >= -1e-6 && y <= face.faceHeight + 1e-6) << "record " << i + 1;
        EXPECT_GE(r.traceLength, 1.0);
    }
}

// Block theory (Shi's theorem) for the chosen code: the joint pyramid is not empty, every one of
// its edges points out of the rock through the face, and the sliding direction it names lies
// inside it.
TEST(ExampleDataSet, BlockPyramidCodeIsRemovable) {
    FamiliesFile families;
    FaceParameters face;
    BlockPyramidFile pyramid;
    ASSERT_TRUE(ReadFamiliesFile(kExample + ".FAM", families));
    ASSERT_TRUE(ReadFaceParametersFile(kExample + ".PAR", face));
    ASSERT_TRUE(ReadBlockPyramidFile(kExample + ".RJP", pyramid));
    const std::size_t m = static_cast<std::size_t>(families.familyCount);
    ASSERT_EQ(pyramid.code.size(), m + 1);

    std::vector<Vec> normals;
    std::vector<double> signs;
    for (std::size_t k = 0; k < m; ++k) {
        const auto& row = families.rows[k];
        normals.push_back(NormalOf(DipFromPlunge(row.familyPlunge), DipDirectionFromAngle(row.familyAngle)));
        ASSERT_TRUE(pyramid.code[k] == '0' || pyramid.code[k] == '1');
        signs.push_back(pyramid.code[k] == '0' ? 1.0 : -1.0);
    }
    auto inside = [&](const Vec& v) {
        for (std::size_t k = 0; k < m; ++k)
            if (signs[k] * Dot(normals[k], v) < -1e-9)
                return false;
        return true;
    };
    // The edges of the joint pyramid are intersection lines of family pairs.
    std::vector<Vec> edges;
    for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t j = i + 1; j < m; ++j) {
            const Vec v = Unit(Cross(normals[i], normals[j]));
            for (const Vec& e : {v, Vec{-v[0], -v[1], -v[2]}})
                if (inside(e))
                    edges.push_back(e);
        }
    }
    ASSERT_GE(edges.size(), 3u) << "the joint pyramid is empty";

    // The open side of the face is its upper half-space (its upward normal points out of the
    // rock); the block lies in the rock, the face's lower half-space: face digit "1".
    const Vec faceNormal = NormalOf(face.faceDip, face.faceDipDirection);
    EXPECT_EQ(pyramid.code.back(), '1');
    for (const Vec& e : edges)
        EXPECT_GT(Dot(e, faceNormal), 0.05) << "an edge of the pyramid enters the rock";

    // Every other joint pyramid has an edge into the rock: the chosen block is the one key block.
    int removable = 0;
    for (unsigned bits = 0; bits < (1u << m); ++bits) {
        std::vector<double> s(m);
        for (std::size_t k = 0; k < m; ++k)
            s[k] = (bits >> k) & 1u ? -1.0 : 1.0;
        bool any = false, allOpen = true;
        for (std::size_t i = 0; i < m; ++i)
            for (std::size_t j = i + 1; j < m; ++j) {
                const Vec v = Unit(Cross(normals[i], normals[j]));
                for (const Vec& e : {v, Vec{-v[0], -v[1], -v[2]}}) {
                    bool in = true;
                    for (std::size_t k = 0; k < m; ++k)
                        in = in && s[k] * Dot(normals[k], e) >= -1e-9;
                    if (in)
                        any = true, allOpen = allOpen && Dot(e, faceNormal) > 1e-9;
                }
            }
        removable += any && allOpen;
    }
    EXPECT_EQ(removable, 1);

    // Sliding code 1: the down-dip direction of family 1 lies in the pyramid, straight down does not.
    ASSERT_EQ(pyramid.slidingCode, 1);
    const Vec down{0, 0, -1};
    const Vec strike = Unit(Cross(normals[0], down));
    const Vec downDip = Unit(Cross(strike, normals[0]));
    EXPECT_LT(downDip[2], 0);
    EXPECT_TRUE(inside(downDip));
    EXPECT_FALSE(inside(down));
}

// Deterministic random damage to the example's files: every reader either reads or reports a
// status; none crashes, hangs or reads out of bounds (the sanitizer build checks the last).
TEST(ExampleDataSet, DamagedFilesGiveAStatusNeverACrash) {
    TempFolder folder;
    std::mt19937 generator(47);
    const char* extensions[] = {".ril", ".tit", ".PAR", ".FAM", ".RJP"};
    const char alphabet[] = "0123456789.,-+ E\"\r\nx\t";
    for (const char* extension : extensions) {
        const std::string original = Bytes(kExample + extension);
        ASSERT_FALSE(original.empty());
        for (int round = 0; round < 150; ++round) {
            std::string damaged = original;
            const int edits = 1 + static_cast<int>(generator() % 6);
            for (int e = 0; e < edits && !damaged.empty(); ++e) {
                const std::size_t at = generator() % damaged.size();
                switch (generator() % 4) {
                case 0:
                    damaged[at] = alphabet[generator() % (sizeof alphabet - 1)];
                    break;
                case 1:
                    damaged.erase(at, 1 + generator() % 20);
                    break;
                case 2:
                    damaged.insert(at, 1, alphabet[generator() % (sizeof alphabet - 1)]);
                    break;
                default:
                    damaged.resize(at);
                    break;
                }
            }
            const std::string path = folder.base() + extension;
            ASSERT_TRUE(WriteFileAtomic(path, damaged));
            SurveyFile survey;
            TitlesFile titles;
            FaceParameters face;
            FamiliesFile families;
            BlockPyramidFile pyramid;
            Status status = ReadSurveyFile(path, survey);
            status = ReadTitlesFile(path, titles);
            status = ReadFaceParametersFile(path, face);
            status = ReadFamiliesFile(path, families);
            if (status) {
                for (const auto& list : families.members) {
                    for (int member : list) {
                        EXPECT_TRUE(member >= 1 && static_cast<std::size_t>(member) <= families.rows.size());
                    }
                }
            }
            status = ReadFamiliesFile(path, families, FamiliesScope::ThroughFamilyCount);
            status = ReadBlockPyramidFile(path, pyramid);
            if (!status) {
                EXPECT_FALSE(status.Message().empty());
            }
        }
    }
}

} // namespace
} // namespace orvelt::dataset
