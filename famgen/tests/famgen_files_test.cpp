// famgen's files: the survey as poles, the families file and the cluster report, byte for byte
// where the format is fixed, and the families plot against the projection it draws.
#include "famgen/famgen_files.h"
#include "tests/support/one_value_a_line.h"
#include "famgen/families_plot.h"

#include "base/textfile.h"
#include "dataset/familiesfile.h"
#include "dataset/surveyfile.h"

#include "base/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include "tests/support/temp_folder.h"

namespace orvelt::famgen {
namespace {

namespace fs = std::filesystem;
constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;

std::string Identity(std::string_view text) {
    return std::string(text);
}

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ =
            testing_support::MakeUniqueTempFolder(
                "famgen_files_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    // Copies a fixture data set (all its files) into the folder; returns the base path there.
    std::string Fixture(const std::string& name) {
        const fs::path data = fs::path(ORVELT_SOURCE_DIR) / "famgen/tests/data";
        for (const auto& entry : fs::directory_iterator(data))
            if (entry.path().stem() == name)
                fs::copy_file(entry.path(), folder_ / entry.path().filename());
        return (folder_ / name).string();
    }
    std::string Read(const std::string& path) {
        std::string bytes;
        EXPECT_TRUE(ReadFileBytes(path, bytes).ok()) << path;
        return bytes;
    }
    fs::path folder_;
};

TEST_F(FilesTest, SurveyRecordsBecomePolesEmptyLastLineIncluded) {
    const std::string base = Fixture("four_records_trailing_blank");
    FamgenTables tables;
    ASSERT_TRUE(ReadSurveyPoles(base, tables).ok());
    EXPECT_TRUE(tables.hasTitles);
    EXPECT_EQ(tables.titles[2], "  rientrato");
    ASSERT_EQ(tables.poles.size(), 4u);
    EXPECT_NEAR(tables.poles[0].plunge, 60 * kDeg, 1e-12);
    EXPECT_NEAR(tables.poles[0].angle, 0, 1e-12);
    EXPECT_NEAR(tables.poles[1].angle, kPi / 2, 1e-12);
    EXPECT_NEAR(tables.poles[2].plunge, 45 * kDeg, 1e-12);
    EXPECT_NEAR(tables.poles[2].angle, 1.5 * kPi, 1e-12);
    EXPECT_NEAR(tables.poles[3].plunge, kPi / 2, 1e-12) << "the empty line is a pole of dip 0";
    EXPECT_NEAR(tables.poles[3].angle, kPi / 2, 1e-12);
    EXPECT_EQ(tables.friction, (std::vector<double>{30, 40, 35, 0}));
    EXPECT_EQ(tables.cohesion, (std::vector<double>{1, 1, 2, 0}));
}

TEST_F(FilesTest, SurveyOfThreeHundredRecordsIsAcceptedNotMore) {
    std::string survey(9 * 2, ' ');
    survey.clear();
    for (int i = 0; i < 9; ++i)
        AppendLine(survey, "");
    for (int i = 0; i < 300; ++i)
        AppendLine(survey, "30 90 0 0 0 30 0");
    const std::string base = (folder_ / "big").string();
    ASSERT_TRUE(WriteFileAtomic(base + ".ril", survey).ok());
    FamgenTables tables;
    EXPECT_TRUE(ReadSurveyPoles(base, tables).ok());
    EXPECT_EQ(tables.poles.size(), 300u);
    EXPECT_FALSE(tables.hasTitles);
    AppendLine(survey, "30 90 0 0 0 30 0");
    ASSERT_TRUE(WriteFileAtomic(base + ".ril", survey).ok());
    EXPECT_EQ(ReadSurveyPoles(base, tables).code, StatusCode::LimitExceeded);
}

// Survey: poles 1 to 3 with friction 30, 40, 35 and cohesion 1, 1, 2; families [1 2] and [3];
// friction atan((tan 30 + tan 40) / 2) = 0.6162... -> 0.616; cohesion 1; family 2: 35 degrees ->
// 0.611, cohesion 2. Rows 3 and 4 carry no family.
TEST_F(FilesTest, FamiliesFileByteForByteAndTitlesCutToFourLines) {
    const std::string base = Fixture("four_records_trailing_blank");
    FamgenTables tables;
    ASSERT_TRUE(ReadSurveyPoles(base, tables).ok());
    tables.families.members = {{1, 2}, {3}};
    tables.families.means = {{0.5, 0.25}, {kPi / 2, 0}};
    tables.families.maxAngle = 0;
    ASSERT_TRUE(WriteFamgenFamilies(base, tables).ok());
    EXPECT_NEAR(tables.familyFriction[0], std::atan((std::tan(30 * kDeg) + std::tan(40 * kDeg)) / 2), 1e-12);
    std::string expected = "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n4\r\n";
    expected += "1.0471976\r\n0\r\n.5\r\n.25\r\n0.616\r\n1\r\n";
    expected.replace(expected.find(".5"), 2, "0.5");
    expected.replace(expected.find("\r\n.25"), 5, "\r\n0.25");
    expected += "0.5235988\r\n1.5707963\r\n1.5707963\r\n0\r\n0.611\r\n2\r\n";
    expected += "0.7853982\r\n4.712389\r\n0\r\n0\r\n0\r\n0\r\n";
    expected += "1.5707963\r\n1.5707963\r\n0\r\n0\r\n0\r\n0\r\n";
    expected += "2\r\n0\r\n2\r\n1\r\n2\r\n1\r\n3\r\n";
    EXPECT_EQ(Read(base + ".FAM"), expected);
    EXPECT_EQ(Read(base + ".tit"), "Titolo\r\n   \r\n  rientrato\r\n\r\n");
}

TEST_F(FilesTest, FamilyPropertiesRoundHalfUpAndAFamilyWithoutPolesIsNeverWritten) {
    FamgenTables tables;
    tables.poles = {{0, 0}, {0, 0}, {0, 0}};
    tables.friction = {30, 30, 30};
    tables.cohesion = {0.0625, 0.0625, 1};
    tables.families.members = {{1, 2}, {3}};
    tables.families.means = {{0, 0}, {0, 0}};
    const std::string base = (folder_ / "halves").string();
    ASSERT_TRUE(WriteFamgenFamilies(base, tables).ok());
    EXPECT_FALSE(fs::exists(base + ".tit")) << "no titles file is created";
    FamgenTables read;
    ASSERT_TRUE(ReadFamgenFamilies(base, read).ok());
    EXPECT_DOUBLE_EQ(read.familyCohesion[0], 0.063); // (0.0625 + 0.0625) / 2, half up
    EXPECT_DOUBLE_EQ(read.familyFriction[0], 0.524); // 30 degrees in radians to three decimals
    EXPECT_DOUBLE_EQ(read.familyCohesion[1], 1);

    // A family left without poles has no friction or cohesion to write: the file stays as it was.
    const std::string before = Read(base + ".FAM");
    for (const std::vector<Cluster>& members :
         {std::vector<Cluster>{{1, 2}, {}}, std::vector<Cluster>{{}, {1, 2, 3}}, std::vector<Cluster>{{}, {}}}) {
        tables.families.members = members;
        const Status status = WriteFamgenFamilies(base, tables);
        EXPECT_EQ(status.code, StatusCode::WriteError);
        EXPECT_NE(status.detail.find("famiglia senza poli"), std::string::npos) << status.detail;
        EXPECT_EQ(Read(base + ".FAM"), before);
    }
    EXPECT_EQ(FamiliesWithoutPoles({{{1}, {}, {2}, {}}, {}, 0}), (std::vector<int>{2, 4}));
}

TEST_F(FilesTest, DrawModeReaderRefusesMoreThanThreeHundredMembers) {
    std::string text;
    for (int i = 0; i < 9; ++i)
        AppendLine(text, "");
    AppendLine(text, "301");
    for (int i = 0; i < 301 * 6; ++i)
        AppendLine(text, "0");
    AppendLine(text, "1");
    AppendLine(text, "0");
    AppendLine(text, "0");
    const std::string base = (folder_ / "rows").string();
    ASSERT_TRUE(WriteFileAtomic(base + ".FAM", text).ok());
    FamgenTables tables;
    EXPECT_EQ(ReadFamgenFamilies(base, tables).code, StatusCode::LimitExceeded);
}

// Fourteen families typed over a file of three survey poles: the two rows the editor added (pole
// (0, 0), listed by no family) are no poles; a survey pole at (0, 0) that a family lists stays.
TEST_F(FilesTest, RowsAddedForFamiliesAreNoPoles) {
    dataset::FamiliesFile file;
    file.rows = {{0.5, 0.2, 0.5, 0.2, 0.5, 0}, {0.3, 1, 0.3, 1, 0.5, 0}, {0, 0, 0.5, 0.2, 0.5, 0},
                 {0, 0, 1.2, 2, 0.5, 0},       {0, 0, 1.1, 3, 0.5, 0}};
    file.familyCount = 5;
    file.members = {{1}, {2, 3}, {}, {}, {}};
    const std::string base = (folder_ / "added").string();
    ASSERT_TRUE(dataset::WriteFamiliesFile(base + ".FAM", file).ok());
    FamgenTables read;
    ASSERT_TRUE(ReadFamgenFamilies(base, read).ok());
    EXPECT_EQ(read.poles, (std::vector<Pole>{{0.5, 0.2}, {0.3, 1}, {0, 0}}));
    EXPECT_EQ(read.families.means.size(), 5u);
    EXPECT_TRUE(PolesOfNoFamily(read).empty());
}

TEST_F(FilesTest, StaleReportIsRemovedWhateverItsLetterCase) {
    const std::string base = (folder_ / "set").string();
    ASSERT_TRUE(WriteFileAtomic((folder_ / "set.tbf").string(), "old\r\n").ok());
    ASSERT_TRUE(RemoveStaleReport(base).ok());
    EXPECT_FALSE(FileExists(base + ".TBF"));
    EXPECT_TRUE(fs::is_empty(folder_));
}

TEST(MeanPlaneAttitudeTest, WholeDegrees) {
    const struct {
        double plunge, angle;
        int dipDirection, dip;
    } cases[] = {{kPi / 2, 0, 90, 0},
                 {kPi / 4, kPi / 2, 0, 45},
                 {0, kPi, 270, 90},
                 {0.6, kPi, 270, 56},
                 {0.5, 89.6 * kDeg, 0, 61},
                 {0.5, 90.6 * kDeg, 359, 61},
                 {35 * kDeg, 290 * kDeg, 160, 55}};
    for (const auto& c : cases) {
        const auto attitude = MeanPlaneAttitude({c.plunge, c.angle});
        EXPECT_EQ(attitude.dipDirection, c.dipDirection) << c.plunge << "/" << c.angle;
        EXPECT_EQ(attitude.dip, c.dip) << c.plunge << "/" << c.angle;
    }
}

TEST(ClusterReportTest, LinesOfTheReport) {
    const auto lines = ClusterReportLines({"Titolo", "   ", "  rientrato", ""},
                                          {{kPi / 2, 0}, {kPi / 4, kPi / 2}}, Identity);
    const std::vector<std::string> expected = {"#RESET 2,2,2,2,2,2,12,Arial",
                                               "#HEADER Program ORVELT 32",
                                               "#FOOTER ORVELT",
                                               "#FONTSIZE 14",
                                               "#CENTER",
                                               "Titolo",
                                               "  rientrato",
                                               "",
                                               "RISULTATI DELLA CLUSTER ANALYSIS",
                                               "",
                                               "#FONTSIZE 12",
                                               "GIACITURA CARATTERISTICA DEI CLUSTER",
                                               "",
                                               "#FONTSIZE 10",
                                               "#STARTTABLE",
                                               "Cluster\tImmersione [\xB0]\tInclinazione [\xB0]",
                                               " 1\t90\t0",
                                               " 2\t0\t45",
                                               "#ENDTABLE",
                                               "#ENDDOCUMENT"};
    EXPECT_EQ(lines, expected);
    const auto untitled = ClusterReportLines({}, {}, Identity);
    EXPECT_EQ(untitled[5], "");
}

// Five planes, three steep ones dipping across north (dip directions 355, 5 and 0) and two towards
// the south-east, worked out by hand: axis angles 9.848, 6.986 (twice) and 7.326 degrees inside
// the groups, 75 to 89 across them; tenths 99, 70, 70, 74. Group average: [1 3] [2] [5] [4], then
// [1 3] [2] [5 4], then [1 3 2] [5 4]. Mean of 1 to 3: the north components cancel, dip 78.305
// towards 0; mean of 4 and 5: plunge 1.0052825, angle 5.6663242 (dip 32.4 towards 125.3).
// Friction atan((tan 30 + tan 40 + tan 35) / 3) = 0.6144427 and atan((tan 25 + tan 20) / 2) =
// 0.3934887; cohesion (1 + 2 + 3) / 3 = 2 and (0.5 + 0.25) / 2 = 0.375.
TEST(HandWorkedFamiliesTest, PlanesDippingAcrossNorth) {
    FamgenTables tables;
    const double survey[5][4] = {
        {80, 355, 30, 1}, {80, 5, 40, 2}, {75, 0, 35, 3}, {30, 120, 25, 0.5}, {35, 130, 20, 0.25}};
    for (const auto& r : survey) {
        tables.poles.push_back(PoleFromDip(r[0], r[1]));
        tables.friction.push_back(r[2]);
        tables.cohesion.push_back(r[3]);
    }
    std::vector<Level> levels;
    ASSERT_TRUE(
        BuildClusterHierarchy(tables.poles, Linkage::Average, [&](const Level& level, std::optional<int>) {
            levels.push_back(level);
            return Status::Success();
        }).ok());
    ASSERT_EQ(levels.size(), 5u);
    EXPECT_EQ(levels[1], (Level{{1, 3}, {2}, {5}, {4}}));
    EXPECT_EQ(levels[2], (Level{{1, 3}, {2}, {5, 4}}));
    EXPECT_EQ(levels[3], (Level{{1, 3, 2}, {5, 4}}));
    const Level& level = levels[3];
    const auto ranking = RankClusters(level);
    const auto first = FirstMeans(tables.poles, level, ranking, 2);
    EXPECT_NEAR(first[0].plunge, 0.20412039071461158, 1e-12);
    EXPECT_NEAR(first[0].angle, kPi / 2, 1e-12);
    EXPECT_NEAR(first[1].plunge, 1.0052824695092568, 1e-12);
    EXPECT_NEAR(first[1].angle, 5.666324196935376, 1e-12);

    // Within 10 degrees (poles lie 3.3 to 5.2 degrees from their means) nothing moves.
    tables.families = RefineFamilies(tables.poles, level, ranking, 2, first, MaxAngleRadians(10));
    EXPECT_EQ(tables.families.members, (std::vector<Cluster>{{1, 2, 3}, {4, 5}}));
    EXPECT_NEAR(tables.families.means[0].plunge, 0.20412039071461158, 1e-12);
    EXPECT_NEAR(tables.families.means[1].angle, 5.666324196935376, 1e-12);
    ComputeFamilyProperties(tables);
    EXPECT_NEAR(tables.familyFriction[0], 0.6144427481484699, 1e-12);
    EXPECT_NEAR(tables.familyFriction[1], 0.3934886877092266, 1e-12);
    EXPECT_NEAR(tables.familyCohesion[0], 2, 1e-12);
    EXPECT_NEAR(tables.familyCohesion[1], 0.375, 1e-12);
    const auto lines = ClusterReportLines({}, tables.families.means, Identity);
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[14], " 1\t0\t78");
    EXPECT_EQ(lines[15], " 2\t125\t32");

    // Within 4 degrees poles 1 and 2 (5.195 from the first mean, 6.986 from pole 3) fall out and the
    // first mean moves onto pole 3: plunge 15 degrees, angle 90.
    const Families tight = RefineFamilies(tables.poles, level, ranking, 2, first, MaxAngleRadians(4));
    EXPECT_EQ(tight.members, (std::vector<Cluster>{{3}, {4, 5}}));
    EXPECT_NEAR(tight.means[0].plunge, 15 * kDeg, 1e-12);
    EXPECT_NEAR(tight.means[0].angle, kPi / 2, 1e-12);
}

// ---- families plot ----

struct Call {
    char kind; // 'P' plot, 'S' symbol, 'N' new pen
    double x, y, h;
    std::string text;
    int code;
    int nchar = 0;
};

class CallRecorder : public PlotCalls {
public:
    std::vector<Call> calls;
    int pen = 0;
    void Plot(double x, double y, int ipen) override { calls.push_back({'P', x, y, 0, {}, ipen}); }
    void Symbol(double x, double y, double height, std::string_view text, double, int nchar) override {
        calls.push_back({'S', x, y, height, std::string(text), pen, nchar});
    }
    void NewPen(int n) override {
        pen = n;
        calls.push_back({'N', 0, 0, 0, {}, n});
    }
    // Markers drawn: (pen, shape, height).
    std::vector<std::tuple<int, std::string, double>> Markers() const {
        std::vector<std::tuple<int, std::string, double>> found;
        for (const auto& c : calls)
            if (c.kind == 'S' && c.nchar == -1)
                found.emplace_back(c.code, c.text, c.h);
        return found;
    }
    // Points drawn with a given pen ('P' calls of code 2 or 3).
    std::vector<std::pair<double, double>> Points(int wanted) const {
        std::vector<std::pair<double, double>> found;
        int current = 0;
        for (const auto& c : calls) {
            if (c.kind == 'N')
                current = c.code;
            else if (c.kind == 'P' && c.code != 999 && current == wanted)
                found.emplace_back(c.x, c.y);
        }
        return found;
    }
};

FamgenTables PlotTables(int familyCount) {
    FamgenTables tables;
    for (int f = 0; f < familyCount; ++f) {
        tables.poles.push_back({0.3 + 0.01 * f, 0.1 * f});
        tables.families.members.push_back({f + 1});
        tables.families.means.push_back(tables.poles.back());
    }
    tables.poles.push_back({kPi / 2, 0}); // pole of no family
    return tables;
}

TEST(FamiliesPlotTest, PensAndMarkersOfFamilies) {
    CallRecorder recorder;
    DrawFamiliesPlot(PlotTables(13), recorder, Identity);
    const auto markers = recorder.Markers();
    ASSERT_EQ(markers.size(), 14u);
    EXPECT_EQ(markers[0], std::make_tuple(18, std::string("1"), 0.1)) << "pole of no family";
    EXPECT_EQ(markers[1], std::make_tuple(19, std::string("1"), 0.2));
    EXPECT_EQ(markers[12], std::make_tuple(30, std::string("12"), 0.2));
    EXPECT_EQ(markers[13], std::make_tuple(19, std::string("1"), 0.2)) << "family 13 looks like family 1";
    EXPECT_EQ(recorder.calls.back().code, 999);
    // The pole of no family (plunge pi/2) lies at the centre.
    const auto& first = *std::find_if(recorder.calls.begin(), recorder.calls.end(), [](const Call& c) {
        return c.kind == 'S' && c.nchar == -1 && c.code == 18;
    });
    EXPECT_NEAR(first.x, 10, 1e-12);
    EXPECT_NEAR(first.y, 14, 1e-12);
}

TEST(FamiliesPlotTest, MaximumAngleDecidesThePolesOfNoFamily) {
    FamgenTables tables;
    tables.poles = {{0, 0}, {0, 10 * kDeg}, {0, 30 * kDeg}};
    tables.families.members = {{1, 2, 3}};
    tables.families.means = {{0, 0}};
    tables.families.maxAngle = 0;
    EXPECT_TRUE(PolesOfNoFamily(tables).empty()) << "all listed";
    tables.families.maxAngle = 10 * kDeg;
    tables.poles[1] = {0, tables.families.maxAngle};
    const auto none = PolesOfNoFamily(tables);
    EXPECT_EQ(none, (std::vector<int>{2, 3})) << "at the maximum angle exactly: no family";
    tables.families = {};
    EXPECT_EQ(PolesOfNoFamily(tables).size(), 3u);
}

// Every point of a family's great circle is the projection of a direction lying in the mean plane:
// back from the page, r = distance / 9, plunge = pi/2 - 2 atan r, and the direction is
// perpendicular to the mean pole.
TEST(FamiliesPlotTest, GreatCirclePointsLieInTheMeanPlane) {
    const Pole means[] = {
        PoleFromDip(55, 160), PoleFromDip(70, 250), PoleFromDip(65, 80), PoleFromDip(5, 0), {kPi / 2, 0}};
    for (const Pole& mean : means) {
        FamgenTables tables;
        tables.poles = {mean};
        tables.families.members = {{1}};
        tables.families.means = {mean};
        CallRecorder recorder;
        DrawFamiliesPlot(tables, recorder, Identity);
        const auto points = recorder.Points(19);
        // 4 rings of 22 points, then the arc: its move, 21 steps and the end point.
        ASSERT_EQ(points.size(), 4u * 22 + 23) << mean.plunge;
        const Vector3 n = UnitVector(mean);
        for (std::size_t k = 88; k < points.size(); ++k) {
            const double dx = (points[k].first - 10) / 9, dy = (points[k].second - 14) / 9;
            const double r = std::hypot(dx, dy);
            const double plunge = kPi / 2 - 2 * std::atan(r);
            const Vector3 v = UnitVector({plunge, std::atan2(dy, dx)});
            EXPECT_NEAR(v.x * n.x + v.y * n.y + v.z * n.z, 0, 1e-9) << mean.plunge << " point " << k;
            EXPECT_GE(plunge, -1e-9) << "upper hemisphere";
        }
    }
}

TEST(FamiliesPlotTest, VerticalMeanPlaneHasNoGreatCircle) {
    FamgenTables tables;
    tables.poles = {{0, 1.0}};
    tables.families.members = {{1}};
    tables.families.means = {{0, 1.0}};
    CallRecorder recorder;
    DrawFamiliesPlot(tables, recorder, Identity);
    EXPECT_EQ(recorder.Points(19).size(), 4u * 22);
}

// Values from outside at the edge of what a double holds: the survey refuses what no dip, dip
// direction, coordinate or length can be, naming the line; families angles of any size draw and
// report in range; counts far beyond any table are refused. Never a hang or an undefined cast.
TEST_F(FilesTest, ExtremeValuesGiveAMessageOrTheRightResult) {
    const std::string header = "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"; // nine empty lines
    const std::string good = "60 270 1 1 2 30 0";
    const struct {
        std::string record; // record 2 of three
        bool accepted;
        const char* reason = "valore fuori dei limiti ammessi";
    } surveys[] = {
        {"1E308 270 1 1 2 30 0", false}, {"-1e300 270 1 1 2 30 0", false}, {"60 1e300 1 1 2 30 0", false},
        {"60 -1 1 1 2 30 0", false},     {"90.5 270 1 1 2 30 0", false},    {"60 360.01 1 1 2 30 0", false},
        {"60 270 1e300 1 2 30 0", false, dataset::kTraceStartOutOfMapRange},
        {"60 270 1 -1E308 2 30 0", false, dataset::kTraceStartOutOfMapRange},
        {"60 270 1 1 -2 30 0", false},
        {"60 270 1 1 1e300 30 0", false}, {"60 270 1 1 2 1e300 0", false},  {"60 270 1 1 2 30 -1e300", false},
        {"NaN 270 1 1 2 30 0", false, kNotANumber}, // letters are no number
        {"90 360 -1000 1000 1000 90 100", true},
        {"0 0 0 0 0 0 0", true},
    };
    for (const auto& c : surveys) {
        SCOPED_TRACE(c.record);
        const std::string base = (folder_ / "rilievo").string();
        ASSERT_TRUE(WriteFileAtomic(base + ".ril", header + good + "\r\n" + c.record + "\r\n" + good + "\r\n")
                        .ok());
        FamgenTables tables;
        const Status status = ReadSurveyPoles(base, tables);
        if (c.accepted) {
            ASSERT_TRUE(status.ok()) << status.Message();
            ASSERT_EQ(tables.poles.size(), 3u);
            for (const Pole& pole : tables.poles) {
                EXPECT_TRUE(pole.plunge >= 0 && pole.plunge <= kPi / 2);
                EXPECT_TRUE(pole.angle >= 0 && pole.angle <= 2 * kPi);
            }
            const int tenths = DistanceTenths(tables.poles[0], tables.poles[1]);
            EXPECT_TRUE(tenths >= 0 && tenths <= 1800) << tenths;
            continue;
        }
        EXPECT_EQ(status.code, StatusCode::Malformed);
        EXPECT_EQ(status.line, 11u);
        EXPECT_EQ(status.reason, c.reason);
        EXPECT_NE(status.Message().find("rilievo.ril"), std::string::npos);
        EXPECT_TRUE(tables.poles.empty());
    }

    // Family angles beyond what famgen and the family editor write are refused at their line.
    for (const char* angle : {"1e300", "-1e300", "123456789012345", "-7.5"}) {
        SCOPED_TRACE(angle);
        std::string text = header + "2\r\n";
        text += std::string(angle) + " " + angle + " " + angle + " " + angle + " 0.5 1\r\n";
        text += "0.3 1.2 0 0 0 0\r\n1\r\n0.1\r\n2\r\n1\r\n2\r\n";
        const std::string base = (folder_ / "famiglie").string();
        ASSERT_TRUE(WriteFileAtomic(base + ".FAM", testing_support::OneValueALine(text)).ok());
        FamgenTables tables;
        const Status status = ReadFamgenFamilies(base, tables);
        EXPECT_FALSE(status.ok());
        EXPECT_EQ(status.line, 11u) << status.Message();
    }
    // -7.5 radians is -7.5 + 2 pi = -1.2168 rad: 90 - (-69.72 rounded to -70) = 160 degrees.
    EXPECT_EQ(MeanPlaneAttitude({0.5, -7.5}).dipDirection, 160);

    // Counts far beyond any table: the families rows and a level file.
    const std::string base = (folder_ / "conti").string();
    ASSERT_TRUE(WriteFileAtomic(base + ".FAM", header + "1e300\r\n").ok());
    FamgenTables tables;
    EXPECT_FALSE(ReadFamgenFamilies(base, tables).ok());
    ASSERT_TRUE(WriteFileAtomic((folder_ / "3").string(), " 1e300 \r\n 1 \r\n 1 \r\n").ok());
    Level level;
    EXPECT_FALSE(ReadLevelFile(folder_.string(), 3, 3, level).ok());
    ASSERT_TRUE(WriteFileAtomic((folder_ / "3").string(), " 1 \r\n 2147483648 \r\n 1 \r\n").ok());
    EXPECT_FALSE(ReadLevelFile(folder_.string(), 3, 3, level).ok());
}

} // namespace
} // namespace orvelt::famgen
