// The stand-ins of the map chains: their inputs for the engines agree with the trace-map page, and
// scatgen's data set is reproducible.
#include "outside/feed_core.h"

#include "base/failure_reason.h"
#include "base/handover.h"
#include "base/textfile.h"
#include "pages/tracemap_page.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <numbers>

namespace orvelt::outside {
namespace {

namespace fs = std::filesystem;

const std::string kExample = std::string(ORVELT_SOURCE_DIR) + "/examples/galleria/galleria";

MapDataSet Example() {
    MapDataSet data;
    const auto failure = ReadMapDataSet(kExample, data);
    EXPECT_FALSE(failure) << failure->Message();
    return data;
}

// The traces of the page for the data set at `base`, by survey record.
std::vector<pages::TraceRecord> PageTraces(const std::string& base) {
    pages::TraceMapData page;
    const auto failure = pages::ReadTraceMapData(base, page);
    EXPECT_FALSE(failure) << failure->text << " " << failure->detail;
    return page.traces;
}

TEST(FeedLines, TheEngineGetsTheTracesThePageDraws) {
    const MapDataSet data = Example();
    const auto digits = FamilyDigits(data);
    ASSERT_TRUE(digits);
    EXPECT_EQ(*digits, "011");
    const TraceMapInput map = FeedLinesMap(data, *digits);
    const auto page = PageTraces(kExample);
    const auto familyOf = FamilyOfRecords(data);
    // Every family member is on the map, with the page's segment; records in no family are not.
    std::size_t t = 0;
    for (const auto& drawn : page) {
        if (familyOf[static_cast<std::size_t>(drawn.record)] == 0)
            continue;
        ASSERT_LT(t, map.traces.size());
        const MapTrace& m = map.traces[t++];
        EXPECT_EQ(m.family, familyOf[static_cast<std::size_t>(drawn.record)]);
        EXPECT_DOUBLE_EQ(m.x1, drawn.segment.startX);
        EXPECT_DOUBLE_EQ(m.y1, drawn.segment.startY);
        EXPECT_DOUBLE_EQ(m.x2, drawn.segment.endX);
        EXPECT_DOUBLE_EQ(m.y2, drawn.segment.endY);
    }
    EXPECT_EQ(t, map.traces.size());
    EXPECT_GT(t, 50u);
}

TEST(FeedLines, InputFileLayout) {
    TraceMapInput map;
    map.title = "prova";
    map.traces = {{1, 2, 3.5, 4.25, 1}, {-1, 0, 0, 1E-7, 2}};
    map.faceDip = 90;
    map.faceDirection = 180;
    map.families = {{55, 160}, {70, 250}};
    map.codes = {"01"};
    EXPECT_EQ(TraceMapInputLines(map),
              (std::vector<std::string>{"1", "prova", "2", "2", "1.000000 2.000000 3.500000 4.250000 1",
                                        "-1.000000 0.000000 0.000000 0.000000 2", "90.000000 180.000000",
                                        "55.000000 160.000000", "70.000000 250.000000", "01", "99"}));
}

TEST(FeedLines, CodeMustHoldOneDigitPerFamilyAndTheFace) {
    MapDataSet data = Example();
    for (const std::string code : {"011", "01111", "0a11", "", "0131"}) {
        data.code = code;
        EXPECT_FALSE(FamilyDigits(data)) << code;
    }
    data.code = "2101";
    EXPECT_EQ(FamilyDigits(data), "210");
}

TEST(PolyFeed, PlanesAsZenithAndAzimuthAndTheCodeWithoutTwos) {
    MapDataSet data = Example();
    data.code = "2101";
    const auto lines = RegionSplitInputLines(data);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "Galleria di esempio - parete sud");
    EXPECT_EQ(lines[1], "3");
    EXPECT_EQ(lines[2], "1");
    // Family 1 of the example: dip 55, dip direction 160 (from the families file's radians).
    double zenith = 0, azimuth = 0;
    ASSERT_EQ(std::sscanf(lines[3].c_str(), "%lf %lf", &zenith, &azimuth), 2);
    EXPECT_NEAR(zenith, 55, 1E-4);
    EXPECT_NEAR(azimuth, 160, 1E-4);
    EXPECT_EQ(lines[6], "90.000000 180.000000");
    EXPECT_EQ(lines[7], "0101");
    EXPECT_EQ(lines[8], "0");
}

TEST(ScatGen, SameSeedSameDataSetAndDrawsWithinTheSurveyedRanges) {
    const MapDataSet data = Example();
    const auto a = MakePseudoRandomDataSet(data, "011", 12345);
    const auto b = MakePseudoRandomDataSet(data, "011", 12345);
    const auto c = MakePseudoRandomDataSet(data, "011", 54321);
    EXPECT_EQ(TraceMapInputLines(a.map), TraceMapInputLines(b.map));
    EXPECT_EQ(a.survey.records, b.survey.records);
    EXPECT_NE(a.survey.records, c.survey.records);
    EXPECT_EQ(SeedFromName("/x/casuale"), SeedFromName("/y/casuale"));
    EXPECT_NE(SeedFromName("/x/casuale"), SeedFromName("/x/casuale2"));

    // As many traces per family as surveyed members, each within its family's ranges.
    const auto familyOf = FamilyOfRecords(data);
    for (int k = 1; k <= data.families.familyCount; ++k) {
        double x0 = 1E30, x1 = -1E30, l0 = 1E30, l1 = -1E30;
        std::size_t members = 0;
        for (std::size_t i = 1; i < familyOf.size(); ++i)
            if (familyOf[i] == k) {
                ++members;
                const auto& r = data.survey.records[i - 1];
                x0 = std::min(x0, r.traceX);
                x1 = std::max(x1, r.traceX);
                l0 = std::min(l0, r.traceLength);
                l1 = std::max(l1, r.traceLength);
            }
        ASSERT_EQ(a.families.members[static_cast<std::size_t>(k - 1)].size(), members) << k;
        for (int m : a.families.members[static_cast<std::size_t>(k - 1)]) {
            const auto& r = a.survey.records[static_cast<std::size_t>(m - 1)];
            EXPECT_GE(r.traceX, x0);
            EXPECT_LE(r.traceX, x1);
            // Lengths are drawn in the surveyed range; a trace is only ever cut short at the face's edge.
            EXPECT_GT(r.traceLength, 0);
            EXPECT_LE(r.traceLength, l1);
            (void)l0;
        }
    }
    EXPECT_EQ(a.families.familyCount, data.families.familyCount);
    EXPECT_EQ(a.map.traces.size(), a.survey.records.size());
}

// A trace is kept on the face: its start moved onto it, its length cut where it would leave it.
TEST(ScatGen, KeepOnFaceCutsWhereTheTraceLeavesTheFace) {
    struct Case {
        double x, y, length, dx, dy;
        bool left;
        double x2, y2, length2;
    };
    dataset::FaceParameters face;
    face.faceWidth = 40;
    face.faceHeight = 20;
    const Case cases[] = {
        {10, 5, 5, 0.6, 0.8, true, 10, 5, 5},         // inside all along
        {30, 10, 20, 0.6, 0.8, true, 30, 10, 12.5},   // leaves by the top: (20 - 10) / 0.8
        {38, 2, 20, 0.6, 0.8, true, 38, 2, 10.0 / 3}, // leaves by the right side: (40 - 38) / 0.6
        {5, 5, 10, -1, 0, true, 5, 5, 5},             // runs left, horizontal
        {-5, 25, 10, 0.6, 0.8, false, 0, 20, 0},      // start above the face: moved onto its top edge
        {50, -3, 4, -0.6, 0.8, true, 40, 0, 4},       // start beside it: moved onto the corner
    };
    for (const Case& c : cases) {
        dataset::SurveyRecord r;
        r.traceX = c.x;
        r.traceY = c.y;
        r.traceLength = c.length;
        EXPECT_EQ(KeepOnFace(face, {c.dx, c.dy}, r), c.left) << c.x << " " << c.y;
        EXPECT_DOUBLE_EQ(r.traceX, c.x2);
        EXPECT_DOUBLE_EQ(r.traceY, c.y2);
        EXPECT_NEAR(r.traceLength, c.length2, 1E-12) << c.x << " " << c.y;
    }
}

// Every trace of a pseudo-random map lies on the face, on the example and on a small sloping face
// that the surveyed traces overrun.
TEST(ScatGen, AllTracesLieOnTheFace) {
    MapDataSet small = Example();
    small.face.faceDip = 65;
    small.face.faceDipDirection = 200;
    small.face.faceWidth = 12;
    small.face.faceHeight = 6;
    for (const MapDataSet& data : {Example(), small}) {
        const double w = data.face.faceWidth, h = data.face.faceHeight;
        std::size_t onEdge = 0, traces = 0;
        for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
            const auto made = MakePseudoRandomDataSet(data, "011", seed);
            ASSERT_FALSE(made.map.traces.empty());
            for (const MapTrace& t : made.map.traces) {
                ++traces;
                for (const auto& [x, y] : {std::pair{t.x1, t.y1}, std::pair{t.x2, t.y2}}) {
                    EXPECT_GE(x, -1E-9);
                    EXPECT_LE(x, w + 1E-9);
                    EXPECT_GE(y, -1E-9);
                    EXPECT_LE(y, h + 1E-9);
                }
                EXPECT_GT(std::hypot(t.x2 - t.x1, t.y2 - t.y1), 0);
                if (std::abs(t.x2) < 1E-9 || std::abs(t.x2 - w) < 1E-9 || std::abs(t.y2 - h) < 1E-9)
                    ++onEdge;
            }
        }
        EXPECT_GT(traces, 100u);
        if (w < 40) {
            EXPECT_GT(onEdge, 10u); // the small face really cut traces
        }
    }
}

// Runs a program of the program folder in `folder`, with at most one argument, and waits for it.
int RunProgram(const std::string& name, const fs::path& folder, const std::string& argument = {}) {
    const std::string program = std::string(ORVELT_BIN_DIR) + "/" + name;
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        if (argument.empty())
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        else
            execl(program.c_str(), program.c_str(), argument.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Programs : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("orvelt-outside-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                   std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "dati");
        for (const char* ext : {".ril", ".FAM", ".PAR", ".RJP", ".tit"})
            fs::copy_file(kExample + ext, folder_ / "dati" / ("galleria" + std::string(ext)));
        base_ = (folder_ / "dati" / "galleria").string();
        newBase_ = (folder_ / "dati" / "casuale").string();
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
    std::string base_, newBase_;
};

TEST_F(Programs, ScatgenMakesTheNewDataSetAndHandsItOn) {
    ASSERT_TRUE(WriteRunRequest(MakePseudoRandomRunRequest(base_, newBase_), folder_.string()).ok());
    ASSERT_TRUE(WriteEngineFileList(MakeTraceMapFileList(newBase_), folder_.string()).ok());
    ASSERT_EQ(RunProgram("scatgen", folder_), 0);
    for (const char* ext : {".ril", ".FAM", ".PAR", ".RJP", ".tit", ".tri"})
        EXPECT_TRUE(fs::exists(newBase_ + ext)) << ext;
    RunRequest request;
    ASSERT_TRUE(ReadRunRequest(request, folder_.string()).ok());
    EXPECT_EQ(request.dataSet, newBase_);
    EXPECT_EQ(request.newDataSet, newBase_);
    std::string pyramid, example;
    ReadFileBytes(newBase_ + ".RJP", pyramid);
    ReadFileBytes(kExample + ".RJP", example);
    EXPECT_EQ(pyramid, example);

    // The page of the new data set draws the traces of its trace-map input (to the six decimals
    // of the input file).
    std::vector<std::string> tri;
    ASSERT_TRUE(ReadTextLines(newBase_ + ".tri", tri).ok());
    const auto page = PageTraces(newBase_);
    ASSERT_EQ(tri[3], std::to_string(page.size()));
    for (std::size_t k = 0; k < page.size(); ++k) {
        double x1, y1, x2, y2;
        int family;
        ASSERT_EQ(std::sscanf(tri[4 + k].c_str(), "%lf %lf %lf %lf %d", &x1, &y1, &x2, &y2, &family), 5);
        EXPECT_NEAR(x1, page[k].segment.startX, 1E-5);
        EXPECT_NEAR(y2, page[k].segment.endY, 1E-5);
    }

    // Run again with the same name: the same data set.
    std::string first;
    ReadFileBytes(newBase_ + ".tri", first);
    ASSERT_TRUE(WriteRunRequest(MakePseudoRandomRunRequest(base_, newBase_), folder_.string()).ok());
    ASSERT_EQ(RunProgram("scatgen", folder_), 0);
    std::string second;
    ReadFileBytes(newBase_ + ".tri", second);
    EXPECT_EQ(first, second);
}

TEST_F(Programs, FeedlinesAndPolyfeedWriteNothingForACodeThatDoesNotFit) {
    ASSERT_TRUE(WriteFileAtomic(base_ + ".RJP", "01\r\n 1 \r\n").ok());
    ASSERT_TRUE(WriteRunRequest(MakeRunRequest(base_, 0), folder_.string()).ok());
    ASSERT_TRUE(WriteEngineFileList(MakeTraceMapFileList(base_), folder_.string()).ok());
    EXPECT_NE(RunProgram("feedlines", folder_), 0);
    EXPECT_FALSE(fs::exists(base_ + ".tri"));
    ASSERT_TRUE(WriteEngineFileList(MakeRegionSplitFileList(base_), folder_.string()).ok());
    EXPECT_NE(RunProgram("polyfeed", folder_), 0);
    EXPECT_FALSE(fs::exists(base_ + ".cvi"));
    // With the data set's own code both write their files.
    ASSERT_TRUE(WriteFileAtomic(base_ + ".RJP", "0111\r\n 1 \r\n").ok());
    EXPECT_EQ(RunProgram("polyfeed", folder_), 0);
    EXPECT_TRUE(fs::exists(base_ + ".cvi"));
    ASSERT_TRUE(WriteEngineFileList(MakeTraceMapFileList(base_), folder_.string()).ok());
    EXPECT_EQ(RunProgram("feedlines", folder_), 0);
    EXPECT_TRUE(fs::exists(base_ + ".tri"));
}

// A failed stand-in leaves its reason, as a whole status, in the file that ORVELT_REASON names.
TEST_F(Programs, FailuresLeaveTheirReasonForTheCaller) {
    const std::string reasonFile = (folder_ / "reason").string();
    ::setenv(kFailureReasonVariable, reasonFile.c_str(), 1);
    struct Case {
        const char* program;
        StatusCode code;
        std::string path;
        std::size_t line;
        std::string item;
        const char* reason;
    };
    ASSERT_TRUE(WriteFileAtomic(base_ + ".RJP", "011\r\n 1 \r\n").ok());
    ASSERT_TRUE(WriteRunRequest(MakeRunRequest(base_, 0), folder_.string()).ok());
    const char* code = "non \xE8 un codice di una cifra 0, 1 o 2 per ogni famiglia seguita dalla cifra del "
                       "fronte: ripetere l'analisi dei cinematismi";
    const Case cases[] = {
        {"feedlines", StatusCode::Malformed, base_ + ".RJP", 1, "011", code},
        {"polyfeed", StatusCode::Malformed, base_ + ".RJP", 1, "011", code},
        // scatgen needs the new data set's name in the run request.
        {"scatgen", StatusCode::Malformed, "temporan", 2, "", "la riga non indica il nuovo set di dati"},
    };
    for (const Case& c : cases) {
        fs::remove(reasonFile);
        ASSERT_TRUE(WriteEngineFileList(MakeTraceMapFileList(base_), folder_.string()).ok());
        EXPECT_NE(RunProgram(c.program, folder_), 0) << c.program;
        const auto reason = ReadFailureReason(reasonFile);
        ASSERT_TRUE(reason) << c.program;
        EXPECT_EQ(reason->code, c.code) << c.program;
        EXPECT_EQ(reason->path, c.path) << c.program;
        EXPECT_EQ(reason->line, c.line) << c.program;
        EXPECT_EQ(reason->item, c.item) << c.program;
        EXPECT_EQ(reason->reason, c.reason) << c.program;
    }
    // pagesmith on a report without a document.
    fs::remove(reasonFile);
    ASSERT_TRUE(WriteFileAtomic(base_ + ".FOS", "no mark-up here\r\n").ok());
    EXPECT_NE(RunProgram("pagesmith", folder_, base_ + ".FOS"), 0);
    const auto noDocument = ReadFailureReason(reasonFile);
    ASSERT_TRUE(noDocument);
    EXPECT_EQ(noDocument->path, base_ + ".FOS");
    EXPECT_EQ(noDocument->reason, "il tabulato non contiene alcun documento");
    EXPECT_FALSE(fs::exists(base_ + ".doc"));
    // A missing file of the data set is told as the reader tells it.
    fs::remove(base_ + ".PAR");
    fs::remove(reasonFile);
    EXPECT_NE(RunProgram("feedlines", folder_), 0);
    const auto missing = ReadFailureReason(reasonFile);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->code, StatusCode::NotFound);
    EXPECT_EQ(missing->path, base_ + ".PAR");
    // A run that succeeds leaves none.
    fs::copy_file(kExample + ".PAR", base_ + ".PAR");
    ASSERT_TRUE(WriteFileAtomic(base_ + ".RJP", "0111\r\n 1 \r\n").ok());
    fs::remove(reasonFile);
    EXPECT_EQ(RunProgram("feedlines", folder_), 0);
    EXPECT_FALSE(fs::exists(reasonFile));
    ::unsetenv(kFailureReasonVariable);
}

// feedlines on the example survey with CR-only line ends writes the trace-map input it writes for
// CR LF, every trace included; a survey value that no dip can be stops it with nothing written.
TEST_F(Programs, FeedlinesReadsACrOnlySurveyAndRefusesAnImpossibleDip) {
    ASSERT_TRUE(WriteRunRequest(MakeRunRequest(base_, 0), folder_.string()).ok());
    ASSERT_TRUE(WriteEngineFileList(MakeTraceMapFileList(base_), folder_.string()).ok());
    ASSERT_EQ(RunProgram("feedlines", folder_), 0);
    std::string crlf;
    ASSERT_TRUE(ReadFileBytes(base_ + ".tri", crlf).ok());
    fs::remove(base_ + ".tri");

    // The survey's lines, cut at CR LF here, joined again with CR alone.
    std::string survey;
    ASSERT_TRUE(ReadFileBytes(kExample + ".ril", survey).ok());
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = survey.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(survey.substr(start, end - start));
    ASSERT_GT(lines.size(), 9u);
    const auto joinedWithCr = [&lines] {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r";
        return text;
    };
    ASSERT_TRUE(WriteFileAtomic(base_ + ".ril", joinedWithCr()).ok());
    ASSERT_EQ(RunProgram("feedlines", folder_), 0);
    std::string cr;
    ASSERT_TRUE(ReadFileBytes(base_ + ".tri", cr).ok());
    EXPECT_EQ(cr, crlf);
    fs::remove(base_ + ".tri");

    lines[9] = "1E308 " + lines[9];
    ASSERT_TRUE(WriteFileAtomic(base_ + ".ril", joinedWithCr()).ok());
    EXPECT_NE(RunProgram("feedlines", folder_), 0);
    EXPECT_FALSE(fs::exists(base_ + ".tri"));
}

// Level families as the families file writes them (seven decimals of radians, as famgen writes the
// angle from 0 to 2 pi and the family editor from -3 pi/2 to pi/2): a family in the face's dip
// direction, or the opposite one, cuts the face in level traces, and each runs toward +X from its
// start, by its whole length, on the engine's map and on the page alike.
TEST_F(Programs, LevelFamiliesRunTowardPlusXWhateverTheirLastDecimal) {
    const double pi = std::numbers::pi;
    struct Face {
        double dip, direction;
        std::vector<std::pair<double, double>> families; // dip, dip direction: level on this face
        bool famgenAngles;                               // 0 to 2 pi, else -3 pi/2 to pi/2
    };
    const Face faces[] = {
        {70, 110, {{60, 110}, {35, 110}, {20, 290}, {85, 290}}, true},
        {90, 0, {{60, 0}, {30, 180}, {75, 180}}, false},
        {90, 180, {{45, 180}, {10, 0}, {80, 0}}, true},
        {60, 135, {{30, 135}, {80, 135}, {40, 315}}, false},
        {45, 300, {{70, 300}, {15, 120}, {55, 120}}, true},
        {80, 237.5, {{33.3, 237.5}, {61.7, 57.5}}, false},
        {35, 20, {{5, 20}, {65, 200}, {88, 20}}, true},
    };
    // Which side of the exact angle each written value fell on: both must occur for both angles.
    int plungeAbove = 0, plungeBelow = 0, angleAbove = 0, angleBelow = 0;
    for (const Face& face : faces) {
        SCOPED_TRACE(face.dip);
        SCOPED_TRACE(face.direction);
        dataset::SurveyFile survey;
        dataset::FamiliesFile families;
        std::vector<dataset::FamilyRow> familyRows;
        for (const auto& [dip, direction] : face.families) {
            double angle = pi / 2 - direction * pi / 180;
            if (face.famgenAngles && angle < 0)
                angle += 2 * pi;
            if (!face.famgenAngles && angle > pi / 2)
                angle -= 2 * pi;
            familyRows.push_back({pi / 2 - dip * pi / 180, angle, pi / 2 - dip * pi / 180, angle, 0.5, 0});
            families.members.emplace_back();
            for (int r = 0; r < 2; ++r) {
                const double n = static_cast<double>(survey.records.size());
                survey.records.push_back({dip, direction, 0.5 + 0.75 * n, 1 + 0.5 * n, 2.5 + 0.125 * n, 30, 0});
                families.members.back().push_back(static_cast<int>(survey.records.size()));
            }
        }
        // Row i: the pole of record i (its family's), and family i in the first rows.
        for (std::size_t i = 0; i < survey.records.size(); ++i) {
            dataset::FamilyRow row = familyRows[i / 2];
            if (i < familyRows.size()) {
                row.familyPlunge = familyRows[i].familyPlunge;
                row.familyAngle = familyRows[i].familyAngle;
            } else {
                row.familyPlunge = row.familyAngle = row.friction = 0;
            }
            families.rows.push_back(row);
        }
        families.familyCount = static_cast<int>(face.families.size());
        ASSERT_TRUE(dataset::WriteSurveyFile(base_ + ".ril", survey).ok());
        ASSERT_TRUE(dataset::WriteFamiliesFile(base_ + ".FAM", families).ok());
        ASSERT_TRUE(dataset::WriteFaceParametersFile(base_ + ".PAR", {2.7, 0, face.dip, face.direction, 20, 20}).ok());
        const std::string digits(face.families.size(), '1');
        ASSERT_TRUE(WriteFileAtomic(base_ + ".RJP", digits + "1\r\n 1 \r\n").ok());

        MapDataSet data;
        const auto failure = ReadMapDataSet(base_, data);
        ASSERT_FALSE(failure) << failure->Message();
        for (std::size_t k = 0; k < familyRows.size(); ++k) {
            const double plunge = data.families.rows[k].familyPlunge, angle = data.families.rows[k].familyAngle;
            EXPECT_EQ(plunge, std::round(plunge * 1E7) / 1E7); // seven decimals, as written
            plungeAbove += plunge > familyRows[k].familyPlunge;
            plungeBelow += plunge < familyRows[k].familyPlunge;
            angleAbove += angle > familyRows[k].familyAngle;
            angleBelow += angle < familyRows[k].familyAngle;
        }
        const TraceMapInput map = FeedLinesMap(data, digits);
        const auto page = PageTraces(base_);
        ASSERT_EQ(map.traces.size(), survey.records.size());
        ASSERT_EQ(page.size(), survey.records.size());
        for (std::size_t i = 0; i < survey.records.size(); ++i) {
            const auto& r = survey.records[i];
            SCOPED_TRACE(i + 1);
            // By hand: level, toward +X, the whole length.
            EXPECT_EQ(map.traces[i].x1, r.traceX);
            EXPECT_EQ(map.traces[i].y1, r.traceY);
            EXPECT_NEAR(map.traces[i].x2, r.traceX + r.traceLength, 1E-12);
            EXPECT_EQ(map.traces[i].y2, r.traceY);
            EXPECT_NEAR(page[i].segment.endX, r.traceX + r.traceLength, 1E-12);
            EXPECT_EQ(page[i].segment.endY, r.traceY);
        }
    }
    EXPECT_GT(plungeAbove, 0);
    EXPECT_GT(plungeBelow, 0);
    EXPECT_GT(angleAbove, 0);
    EXPECT_GT(angleBelow, 0);
}

// feedlines on a data set of a level family, its families file as the program wrote it: record 1
// (start 1, 2, length 4) runs from (1, 2) to (5, 2), on the face.
TEST_F(Programs, FeedlinesWritesALevelTraceTowardPlusX) {
    const std::string fixture = std::string(ORVELT_SOURCE_DIR) + "/outside/tests/level_trace/orizz";
    const std::string base = (folder_ / "dati" / "orizz").string();
    for (const char* ext : {".ril", ".FAM", ".PAR", ".tit"})
        fs::copy_file(fixture + ext, base + ext);
    ASSERT_TRUE(WriteFileAtomic(base + ".RJP", "0111\r\n 1 \r\n").ok());
    ASSERT_TRUE(WriteRunRequest(MakeRunRequest(base, 0), folder_.string()).ok());
    ASSERT_TRUE(WriteEngineFileList(MakeTraceMapFileList(base), folder_.string()).ok());
    ASSERT_EQ(RunProgram("feedlines", folder_), 0);
    std::vector<std::string> tri;
    ASSERT_TRUE(ReadTextLines(base + ".tri", tri).ok());
    ASSERT_GT(tri.size(), 9u);
    EXPECT_EQ(tri[3], "6");
    EXPECT_EQ(tri[4], "1.000000 2.000000 5.000000 2.000000 1");
    EXPECT_EQ(tri[7], "1.000000 4.000000 7.000000 4.000000 1"); // record 4, also of family 1
}

} // namespace
} // namespace orvelt::outside
