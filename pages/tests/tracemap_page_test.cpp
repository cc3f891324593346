// The trace-map page without its window: data set, listing scan, report and drawn page.
#include "pages/tracemap_page.h"
#include "tests/support/one_value_a_line.h"

#include "base/numbers.h"
#include "base/textfile.h"
#include "engines/tracemap/run.h"
#include "engines/tracemap/scratch.h"
#include "platform/charset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace orvelt::pages {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& text) {
    return SplitLines(text);
}

// A listing region record as tracemap writes it, with its node rows and side-family rows.
std::string Region(int number, const std::vector<int>& nodes) {
    auto i5 = [](int v) {
        std::string s = std::to_string(v);
        return std::string(5 - s.size(), ' ') + s;
    };
    std::string text = " MAX REG. N.=" + i5(number) + " N.RO NODI=" + i5(static_cast<int>(nodes.size())) +
                       " AREA=     1.00 BX=     1.00 BY=     1.00\n NODI:\n";
    for (std::size_t k = 0; k < nodes.size(); ++k)
        text += i5(nodes[k]) + ((k % 16 == 15) ? "\n" : "");
    if (nodes.size() % 16 != 0)
        text += "\n";
    for (std::size_t k = 1; k < nodes.size(); ++k)
        text += i5(1) + ((k % 16 == 15) ? "\n" : "");
    return text + "\n";
}

std::string Points(const std::vector<FacePoint>& points) {
    std::string text =
        " NUMERO DEI PUNTI FINALE=" + std::string(5 - std::to_string(points.size()).size(), ' ') +
        std::to_string(points.size()) + "\n";
    int k = 0;
    for (const auto& p : points)
        text += "    " + std::to_string(++k) + "      " + std::to_string(p.x) + "      " +
                std::to_string(p.y) + "\n";
    return text;
}

const std::vector<FacePoint> kSquare = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 3}};
const std::vector<FacePoint> kOther = {{10, 10}, {12, 10}, {12, 12}};

TEST(ListingScan, TwoCodesOfTwoAndThreeRegionsAreNumberedAcross) {
    const std::string listing =
        " * JPCOD  011\n * MAPCOD  011\n" + Points(kSquare) + Region(1, {1, 2, 3, 1}) +
        Region(2, {1, 3, 4, 1}) + " AREA MAX. TRA LE REG. MAX. 0.2E+01 DEL MAPCOD=  011\n" +
        " * JPCOD  101\n * MAPCOD  101\n" + Region(1, {2, 3, 4, 2}) + Region(2, {4, 5, 3, 4}) +
        Region(3, {1, 2, 3, 4, 1}) + " AREA MAX. TRA LE REG. MAX. 0.4E+01 DEL MAPCOD=  101\n" +
        " * JPCOD  999\n AREA MAX. TRA LE REG. MAX. DEI VARI CODICI  0.4E+01\n";
    const ListingScan scan = ScanTraceMapListing(Lines(listing));
    EXPECT_TRUE(scan.closed);
    EXPECT_EQ(scan.regionsWithoutPoints, 0);
    ASSERT_EQ(scan.regions.size(), 5u);
    EXPECT_EQ(scan.regions[0].code, "011");
    EXPECT_EQ(scan.regions[4].code, "101");
    // The second code reuses the build of the first: the same point table.
    EXPECT_EQ(scan.regions[3].vertices, (std::vector<FacePoint>{{0, 2}, {1, 3}, {2, 2}, {0, 2}}));
    // The node list repeats its first node: the outline closes.
    EXPECT_EQ(scan.regions[4].vertices.front(), scan.regions[4].vertices.back());
    EXPECT_EQ(scan.regions[4].vertices.size(), 5u);
}

TEST(ListingScan, NodeNumbersOfFiveDigitsAreReadByTheirColumns) {
    // A map of more than 9999 points: node numbers of five digits fill their fields and touch.
    std::vector<FacePoint> points(10000, FacePoint{50, 50});
    points.insert(points.end(), kSquare.begin(), kSquare.end());
    const std::string listing = " * JPCOD  011\n * MAPCOD  011\n" + Points(points) +
                                Region(1, {10001, 10002, 10003, 10004, 10001}) +
                                " AREA MAX. TRA LE REG. MAX. 0.4E+01 DEL MAPCOD=  011\n" +
                                " * JPCOD  999\n AREA MAX. TRA LE REG. MAX. DEI VARI CODICI  0.4E+01\n";
    const ListingScan scan = ScanTraceMapListing(Lines(listing));
    EXPECT_EQ(scan.regionsWithoutPoints, 0);
    ASSERT_EQ(scan.regions.size(), 1u);
    EXPECT_EQ(scan.regions[0].vertices, (std::vector<FacePoint>{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}));
}

TEST(ListingScan, NodesOverSeveralLinesAndSideFamiliesAfterThem) {
    std::vector<FacePoint> many;
    for (int k = 0; k < 20; ++k)
        many.push_back({static_cast<double>(k), static_cast<double>(k * k)});
    std::vector<int> nodes;
    for (int k = 1; k <= 20; ++k)
        nodes.push_back(k);
    nodes.push_back(1);
    const std::string listing =
        " * JPCOD  01\n" + Points(many) + Region(1, nodes) + " AREA MAX. X\n * JPCOD  99\n";
    const ListingScan scan = ScanTraceMapListing(Lines(listing));
    ASSERT_EQ(scan.regions.size(), 1u);
    ASSERT_EQ(scan.regions[0].vertices.size(), 21u);
    EXPECT_EQ(scan.regions[0].vertices[19], (FacePoint{19, 361}));
}

TEST(ListingScan, StopsSafelyAtTheEndAndAtTheNextCodeEcho) {
    // The first code's regions are not closed by an AREA MAX line: the next echo starts the next
    // code; the listing then ends without a closing echo.
    const std::string listing = " * JPCOD  01\n" + Points(kSquare) + Region(1, {1, 2, 3, 1}) +
                                " * JPCOD  10\n" + Region(1, {1, 3, 4, 1}) +
                                " MAX REG. N.=    2 N.RO NODI=    4 AREA=\n NODI:\n    1";
    const ListingScan scan = ScanTraceMapListing(Lines(listing));
    EXPECT_FALSE(scan.closed);
    ASSERT_EQ(scan.regions.size(), 2u);
    EXPECT_EQ(scan.regions[0].code, "01");
    EXPECT_EQ(scan.regions[1].code, "10");
    EXPECT_EQ(scan.regionsWithoutPoints, 1); // the cut region
    // Without any point table and without any record.
    EXPECT_TRUE(ScanTraceMapListing(Lines(" * JPCOD  01\n" + Region(1, {1, 2, 1}))).regions.empty());
    EXPECT_EQ(ScanTraceMapListing(Lines(" * JPCOD  01\n" + Region(1, {1, 2, 1}))).regionsWithoutPoints, 1);
    EXPECT_TRUE(ScanTraceMapListing({}).regions.empty());
    EXPECT_TRUE(ScanTraceMapListing(Lines(" NUMERO DEI PUNTI FINALE=    3\n 1 2 3\n")).regions.empty());
}

TEST(ListingScan, EachCodeTakesThePointTableOfItsOwnBuild) {
    // Code 012 drops family 3 and lists its own build; 010 is built again from all traces, without
    // listing: its regions take the table of the first code, which was built from all traces.
    const std::string listing = " * JPCOD  011\n" + Points(kSquare) + Region(1, {1, 2, 3, 1}) +
                                " AREA MAX.\n" + " * JPCOD  012\n" + Points(kOther) +
                                Region(1, {1, 2, 3, 1}) + " AREA MAX.\n" + " * JPCOD  010\n" +
                                Region(1, {1, 2, 3, 1}) + " AREA MAX.\n * JPCOD  999\n";
    const ListingScan scan = ScanTraceMapListing(Lines(listing));
    ASSERT_EQ(scan.regions.size(), 3u);
    EXPECT_EQ(scan.regions[0].vertices[1], (FacePoint{2, 0}));
    EXPECT_EQ(scan.regions[1].vertices[1], (FacePoint{12, 10}));
    EXPECT_EQ(scan.regions[2].vertices[1], (FacePoint{2, 0}));
}

TEST(ListingScan, NodesOutsideTheTableAndBadCountsLeaveTheRegionOut) {
    const std::string listing = " * JPCOD  01\n" + Points(kOther) + Region(1, {1, 2, 4, 1}) +
                                Region(2, {1, 2, 3, 1}) + " AREA MAX.\n * JPCOD  99\n" + " * JPCOD  01\n" +
                                Region(3, {1, 2, 3, 1});
    const ListingScan scan = ScanTraceMapListing(Lines(listing));
    EXPECT_TRUE(scan.closed);
    ASSERT_EQ(scan.regions.size(), 1u); // nothing is read after the closing echo
    EXPECT_EQ(scan.regionsWithoutPoints, 1);
    // A point count beyond what five-column point numbers carry makes no table, and is kept.
    const std::string huge = " * JPCOD  01\n NUMERO DEI PUNTI FINALE=100000\n" + Region(1, {1, 1});
    const ListingScan hugeScan = ScanTraceMapListing(Lines(huge));
    EXPECT_EQ(hugeScan.regionsWithoutPoints, 1);
    EXPECT_EQ(hugeScan.pointsOverLimit, 100000u);
    EXPECT_EQ(scan.pointsOverLimit, 0u);
}

TEST(ListingScan, LargeMapsKeepTheirRegions) {
    // Maps of 1200 points (500 traces on a 40 x 20 m face make as many) and of 3600 (beyond the
    // former table of 2500) keep every region.
    std::vector<FacePoint> points;
    for (int k = 1; k <= 3600; ++k)
        points.push_back({k / 100.0, k / 200.0});
    for (const std::size_t count : {std::size_t{1200}, std::size_t{2501}, std::size_t{3600}}) {
        const std::vector<FacePoint> table(points.begin(), points.begin() + static_cast<long>(count));
        const int last = static_cast<int>(count);
        const std::string listing =
            " * JPCOD  01\n" + Points(table) + Region(1, {1, 1001, last, 1}) + " AREA MAX.\n * JPCOD  99\n";
        const ListingScan scan = ScanTraceMapListing(Lines(listing));
        EXPECT_EQ(scan.regionsWithoutPoints, 0) << count;
        ASSERT_EQ(scan.regions.size(), 1u) << count;
        const std::vector<FacePoint> expected = {
            {0.01, 0.005}, {10.01, 5.005}, {last / 100.0, last / 200.0}, {0.01, 0.005}};
        EXPECT_EQ(scan.regions[0].vertices, expected);
    }
}

TEST(ListingScan, CodeEchoesOfMoreThanTenFamiliesAreJoined) {
    const std::string listing = " * JPCOD  0101010101\n * JPCOD  012\n" + Points(kSquare) +
                                Region(1, {1, 2, 3, 1}) + " AREA MAX.\n * JPCOD  9999999999\n * JPCOD  999\n";
    const ListingScan scan = ScanTraceMapListing(Lines(listing));
    ASSERT_EQ(scan.regions.size(), 1u);
    EXPECT_EQ(scan.regions[0].code, "0101010101012");
    EXPECT_TRUE(scan.closed);
}

dataset::FaceParameters Face(double weight, double dip, double direction, double width, double height) {
    dataset::FaceParameters f;
    f.unitWeight = weight;
    f.faceDip = dip;
    f.faceDipDirection = direction;
    f.faceWidth = width;
    f.faceHeight = height;
    return f;
}

std::vector<std::string> ListOf(const std::vector<std::string>& report) {
    std::vector<std::string> rows;
    bool in = false;
    for (const auto& line : report) {
        if (line == "#ENDLIST")
            in = false;
        if (in)
            rows.push_back(line);
        if (line == "#STARTLIST")
            in = true;
    }
    return rows;
}

TEST(MaxRegionReport, FaceSectionValues) {
    struct Row {
        dataset::FaceParameters face;
        std::vector<std::string> values; // width, height, area, dip, dip direction, unit weight
    };
    const std::vector<Row> rows = {
        {Face(2.7, 90, 180, 30, 10), {"30.00", "10.00", "300.00", "90.00", "180.00", "27.00"}},
        {Face(2.6, 70, 360, 40, 20), {"40.00", "20.00", "800.00", "70.00", "0.00", "26.00"}},
        {Face(2.6, 70, -10, 40, 20), {"40.00", "20.00", "800.00", "70.00", "350.00", "26.00"}},
        {Face(2.65, 45.5, 123.25, 12.345, 6.789), {"12.34", "6.78", "83.81", "45.50", "123.25", "26.50"}},
    };
    for (const Row& r : rows) {
        const auto report = MaxRegionReportLines({"a", "", "c", "d"}, r.face,
                                                 MakeFaceFrame(r.face.faceDip, r.face.faceDipDirection), {});
        const auto list = ListOf(report);
        ASSERT_EQ(list.size(), 6u);
        for (std::size_t k = 0; k < 6; ++k) {
            const auto tab = list[k].find('\t');
            ASSERT_NE(tab, std::string::npos);
            EXPECT_EQ(list[k].substr(tab + 1), r.values[k]) << k << " " << r.face.faceDipDirection;
        }
        EXPECT_EQ(list[2].substr(0, list[2].find('\t')), "Area [m\xB2]");
        EXPECT_EQ(list[5].substr(0, list[5].find('\t')), "Peso di volume [kN/m\xB3]");
    }
}

TEST(MaxRegionReport, HeadTitlesAndRegionTables) {
    const std::vector<ListedRegion> regions = {{"01", {{0, 0}, {2.345, 0}, {2, 2.005}, {0, 0}}},
                                               {"01", {{1, 1}, {3, 1}, {3, 3}, {1, 1}}}};
    const auto report = MaxRegionReportLines({"Titolo", "   ", " rilievo ", ""}, Face(2.7, 90, 180, 30, 10),
                                             MakeFaceFrame(90, 180), regions);
    const std::vector<std::string> head = {"#RESET 2,2,2,2,2,2,12,Arial",
                                           "#HEADER Program ORVELT",
                                           "#FOOTER ORVELT",
                                           "#FONTSIZE 14",
                                           "#CENTER",
                                           "Titolo",
                                           " rilievo ",
                                           "",
                                           "#FONTSIZE 16",
                                           "#CENTER",
                                           "MAPPE DELLE REGIONI MASSIME",
                                           "",
                                           "#FONTSIZE 10",
                                           "#CENTER",
                                           "#FONTSIZE 12",
                                           "PARAMETRI DEL FRONTE",
                                           "",
                                           "#FONTSIZE 10",
                                           "#STARTLIST"};
    ASSERT_GT(report.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(report.begin(), report.begin() + static_cast<long>(head.size())),
              head);
    const std::vector<std::string> tail = {"#ENDLIST",
                                           "",
                                           "#FONTSIZE 12",
                                           "VERTICI DELLA REGIONE 1",
                                           "",
                                           "#FONTSIZE 10",
                                           "#STARTTABLE",
                                           "n.\tX [m]\tY [m]",
                                           "1\t0.00\t0.00",
                                           "2\t2.34\t0.00",
                                           "3\t2.00\t2.00",
                                           "4\t0.00\t0.00",
                                           "#ENDTABLE",
                                           "",
                                           "#FONTSIZE 12",
                                           "VERTICI DELLA REGIONE 2"};
    const auto at = std::find(report.begin(), report.end(), "#ENDLIST");
    ASSERT_NE(at, report.end());
    EXPECT_EQ(std::vector<std::string>(at, at + static_cast<long>(tail.size())), tail);
    EXPECT_EQ(report.back(), "#ENDDOCUMENT");
    // No region: head, face section, end.
    const auto empty =
        MaxRegionReportLines({"T", "", "", ""}, Face(2.7, 90, 180, 30, 10), MakeFaceFrame(90, 180), {});
    EXPECT_EQ(empty[empty.size() - 3], "#ENDLIST");
    EXPECT_EQ(empty.back(), "#ENDDOCUMENT");
}

TEST(PageTransform, ScaleAndOrigin) {
    struct Row {
        double width, height, scale, x0, y0;
    };
    for (const Row& r : std::vector<Row>{{30, 10, 0.5, 3.0, 10.5},
                                         {10, 20, 1.0, 5.5, 3.0},
                                         {15, 20, 1.0, 3.0, 3.0},
                                         {40, 20, 0.375, 3.0, 9.25}}) {
        const PageTransform t = MapTransform(TraceMapPage{}, r.width, r.height);
        EXPECT_NEAR(t.scale, r.scale, 1E-6);
        EXPECT_NEAR(t.x0, r.x0, 1E-5);
        EXPECT_NEAR(t.y0, r.y0, 1E-5);
    }
}

// The map frames the face while every trace meets it (within 1 mm), and the traces when some lie
// off it: joined with the face when a trace meets it, widened to the face's size when the traces
// are a point. Face 50 x 20 m.
TEST(MapFrame, TheFaceOrTheTracesItShows) {
    using Segments = std::vector<TraceSegment>;
    struct Case {
        const char* name;
        Segments traces;
        MapFrame frame;
        std::size_t off;
    };
    const Case cases[] = {
        {"on the face", {{1, 1, 10, 5}, {40, 2, 49, 19}}, {0, 0, 50, 20}, 0},
        {"running on beyond an edge", {{45, 10, 60, 10}, {-5, -5, 3, 3}}, {0, 0, 50, 20}, 0},
        {"starting within 1 mm of an edge", {{50.0009, 5, 60, 5}}, {0, 0, 50, 20}, 0},
        {"starting 2 mm off an edge", {{50.002, 5, 60, 5}}, {50.002, 5, 60, 5}, 1},
        {"far from the face", {{85000, 99900, 85010, 99905}, {85002, 99901, 85004, 99930}},
         {85000, 99900, 85010, 99930}, 2},
        {"one on it, one off", {{1, 1, 2, 2}, {100, 50, 110, 60}}, {0, 0, 110, 60}, 1},
        {"a point off the face", {{1000, 1000, 1000, 1000}}, {975, 990, 1025, 1010}, 1},
        {"an upright line off the face", {{1000, 0, 1000, 30}}, {1000, 0, 1000, 30}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TraceMapData data;
        data.face = Face(2.7, 90, 180, 50, 20);
        int record = 0;
        for (const TraceSegment& t : c.traces)
            data.traces.push_back({++record, t});
        EXPECT_EQ(FrameOfMap(data), c.frame);
        EXPECT_EQ(TracesOffTheFace(data), c.off);
    }
}

// A trace's end beyond the coordinates the maps carry names its survey record's line.
TEST(MapRange, ATraceThatEndsBeyondItIsNamed) {
    TraceMapData data;
    data.face = Face(2.7, 90, 180, 50, 20);
    data.traces = {{1, {1, 1, 99999.9999, 1}}, {2, {1, 1, 1, -9999.9999}}};
    EXPECT_FALSE(TraceBeyondMapRange(data, "B.ril"));
    data.traces.push_back({4, {99990, 5, 100000.5, 5}});
    data.traces.push_back({5, {1, 1, 1, -10000}});
    const auto refused = TraceBeyondMapRange(data, "B.ril");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, StatusCode::Malformed);
    EXPECT_EQ(refused->line, 13u);
    EXPECT_EQ(refused->item, "100000.5");
    EXPECT_EQ(refused->reason, kTraceEndOutOfMapRange);
}

// A pen plotter that notes every call.
struct Call {
    std::string what;
    double x = 0, y = 0;
    int code = 0;
    std::string text;
};
class Recorder : public PagePlotter {
public:
    std::vector<Call> calls;
    int pen = 0;
    void PlotOpen(double, double, double xmax, double ymax, int mode) override {
        calls.push_back({"open", xmax, ymax, mode, {}});
    }
    void Plot(double x, double y, int ipen) override {
        calls.push_back({"plot", x, y, ipen * 100 + pen, {}});
    }
    void Symbol(double x, double y, double, std::string_view text, double, int) override {
        calls.push_back({"symbol", x, y, pen, std::string(text)});
    }
    void NewPen(int n) override { pen = n; }
    // The segments drawn with a pen: pairs of points (move, draw).
    std::vector<std::pair<FacePoint, FacePoint>> Segments(int withPen) const {
        std::vector<std::pair<FacePoint, FacePoint>> out;
        FacePoint at;
        for (const auto& c : calls) {
            if (c.what != "plot")
                continue;
            if (c.code == 200 + withPen)
                out.push_back({at, {c.x, c.y}});
            at = {c.x, c.y};
        }
        return out;
    }
};

class TraceMapRun : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ =
            fs::temp_directory_path() /
            ("orvelt-pages-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        base_ = (folder_ / "faccia").string();
    }
    void TearDown() override { fs::remove_all(folder_); }
    void Write(const std::string& name, const std::string& text) {
        const bool families = name.size() > 4 && name.substr(name.size() - 4) == ".FAM";
        ASSERT_TRUE(
            WriteFileAtomic((folder_ / name).string(), families ? testing_support::OneValueALine(text) : text).ok());
    }
    // Records 1 and 4 in family 1, record 4 also in family 2 (the later list wins), record 2 in no
    // family, record 3 in no family and parallel to the face, record 5 beyond the families file.
    void DataSet() {
        Write("temporan", base_ + "\r\n 0 \r\n 1 \r\n 0 \r\n");
        Write("faccia.tit", "Galleria\r\nTratto 2\r\n   \r\nquarta\r\n");
        Write("faccia.ril", std::string(9, '\n') +
                                "60 270 1 1 2 30 0\n30 45 3 2 1\n90 180 5 5 3\n10 10 4 4 3\n"
                                "70 70 6 6 1\n");
        const double pi = 3.14159265358979323846;
        auto rad = [pi](double d) { return std::to_string(d * pi / 180); };
        Write("faccia.FAM", std::string(9, '\n') + "4\n" +
                                // own poles A, B; family means C, D (rows 1 and 2)
                                rad(30) + " " + rad(90 - 270) + " " + rad(30) + " " + rad(90 - 270) +
                                " 0.5 0\n" + rad(60) + " " + rad(90 - 45) + " " + rad(20) + " " +
                                rad(90 - 100) + " 0.5 0\n" + rad(0) + " " + rad(90 - 180) + " 0 0 0 0\n" +
                                rad(80) + " " + rad(80) + " 0 0 0 0\n" + "2\n0.1\n2\n1\n4\n1\n4\n");
        Write("faccia.PAR", "2.7\n0\n90\n180\n10\n20\n");
        Write("faccia.tro",
              " * JPCOD  01\n" + Points(kSquare) + Region(1, {1, 2, 3, 4, 1}) + " AREA MAX.\n * JPCOD  99\n");
    }
    TraceMapOutcome Run(Recorder& out) {
        return RunTraceMap(out, TraceMapShared{currentDataSet_, titleLines_, faceParameters_},
                           folder_.string());
    }

    fs::path folder_;
    std::string base_;
    std::string currentDataSet_ = "old";
    std::array<std::string, 10> titleLines_{"", "t1", "t2", "t3", "t4", "t5"};
    std::array<double, 6> faceParameters_{};
};

TEST_F(TraceMapRun, FamiliesWithoutMembersAreNamedNotGivenOtherTraces) {
    DataSet();
    const double pi = 3.14159265358979323846;
    auto rad = [pi](double d) { return std::to_string(d * pi / 180); };
    struct Case {
        const char* lists; // M, the maximum angle, the member lists
        std::vector<int> without;
    };
    const Case cases[] = {
        {"2\n0.1\n2\n1\n4\n1\n4\n", {}},  {"3\n0.1\n2\n1\n4\n1\n4\n0\n", {3}}, // a family typed anew
        {"3\n0.1\n0\n1\n2\n0\n", {1, 3}},                                      // empty lists first and last
        {"2\n0.1\n1\n4\n1\n4\n", {1}}, // its only member taken by a later list
        {"2\n0.1\n1\n2\n1\n2\n", {1}}, // the same record twice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lists);
        Write("faccia.FAM", std::string(9, '\n') + "4\n" + rad(30) + " " + rad(-180) + " " + rad(30) + " " +
                                rad(-180) + " 0.5 0\n" + rad(60) + " " + rad(45) + " " + rad(20) + " " +
                                rad(-10) + " 0.5 0\n" + rad(0) + " " + rad(-90) + " " + rad(40) + " " +
                                rad(20) + " 0 0\n" + rad(80) + " " + rad(80) + " 0 0 0 0\n" + c.lists);
        Recorder out;
        const TraceMapOutcome outcome = Run(out);
        ASSERT_FALSE(outcome.failure) << outcome.failure->text << " " << outcome.failure->detail;
        EXPECT_EQ(outcome.familiesWithoutMembers, c.without);
    }
}

// Families typed by hand in the family editor: rows of pole (0, 0) that no survey gave, empty member
// lists. No record belongs to a family, so the trace-map input has no trace and the page draws none
// (not a trace of pole (0, 0) at each record); the note names the families and the records.
TEST_F(TraceMapRun, FamiliesTypedByHandDrawNoTraceAndTheNoteSaysWhy) {
    DataSet();
    Write("faccia.FAM", std::string(9, '\n') + "3\n0 0 0.5 0.2 0.5 1\n0 0 1.0 3.1 0.6 0\n0 0 0.9 5.2 0.4 0.5\n" +
                            "3\n0\n0\n0\n0\n");
    Write("faccia.tro", " N. TRACCE=    0\n * JPCOD  0001\n * JPCOD  9999\n");
    Recorder out;
    const TraceMapOutcome outcome = Run(out);
    ASSERT_FALSE(outcome.failure) << outcome.failure->text << " " << outcome.failure->detail;
    EXPECT_TRUE(out.Segments(5).empty());
    EXPECT_EQ(out.Segments(4).size(), 4u);
    EXPECT_EQ(outcome.familiesWithoutMembers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(outcome.recordsWithoutFamily, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(LeftOutNote(outcome),
              "Nessuna discontinuit\xE0 del rilievo appartiene alle famiglie seguenti: la mappa non ne riporta "
              "tracce. Famiglie 1, 2, 3\nLe discontinuit\xE0 del rilievo seguenti non appartengono ad alcuna "
              "famiglia: la mappa non ne riporta tracce. Record 1, 2, 3, 4, 5");

    // Many records: the first ten, then how many in all; nothing left out, no note.
    TraceMapOutcome many;
    for (int r = 1; r <= 300; ++r)
        many.recordsWithoutFamily.push_back(r);
    EXPECT_EQ(LeftOutNote(many), "Le discontinuit\xE0 del rilievo seguenti non appartengono ad alcuna famiglia: "
                                 "la mappa non ne riporta tracce. Record 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, ... (300)");
    EXPECT_EQ(LeftOutNote(TraceMapOutcome{}), "");
}

TEST_F(TraceMapRun, MorePointsThanTheListingCarriesAreNamedInTheWarning) {
    DataSet();
    Write("faccia.tro", " * JPCOD  01\n NUMERO DEI PUNTI FINALE=100000\n" + Region(1, {1, 2, 3, 1}) +
                            " AREA MAX.\n * JPCOD  99\n");
    Recorder out;
    const TraceMapOutcome outcome = Run(out);
    ASSERT_FALSE(outcome.failure);
    ASSERT_TRUE(outcome.warning);
    EXPECT_EQ(outcome.warning->text, kTooManyListingPoints);
    EXPECT_EQ(outcome.warning->detail, platform::FileNameText(base_ + ".tro") + ": 100000");
}

TEST_F(TraceMapRun, DrawsTheDataSetOfTheRunRequestAndWritesTheReport) {
    DataSet();
    Recorder out;
    const TraceMapOutcome outcome = Run(out);
    ASSERT_FALSE(outcome.failure) << outcome.failure->text << " " << outcome.failure->detail;
    EXPECT_FALSE(outcome.warning);
    EXPECT_EQ(currentDataSet_, base_);
    EXPECT_EQ(titleLines_[1], "Galleria");
    EXPECT_EQ(titleLines_[3], "   ");
    EXPECT_EQ(titleLines_[5], "t5");
    EXPECT_EQ(faceParameters_, (std::array<double, 6>{2.7, 0, 90, 180, 10, 20}));

    ASSERT_FALSE(out.calls.empty());
    EXPECT_EQ(out.calls.front().what, "open");
    EXPECT_NEAR(out.calls.front().x, 19.1, 1E-9);
    EXPECT_NEAR(out.calls.front().y, 28.1, 1E-9);
    EXPECT_EQ(out.calls.back().code / 100, 999);
    // Titles: pen 1 main title, pen 2 the four lines (the blank one passed as it is), pen 3 caption.
    std::vector<std::string> texts;
    for (const auto& c : out.calls)
        if (c.what == "symbol")
            texts.push_back(std::to_string(c.code) + ":" + c.text);
    EXPECT_EQ(texts,
              (std::vector<std::string>{"1:ANALISI DELLE DISCONTINUITA' REALI", "2:Galleria", "2:Tratto 2",
                                        "2:   ", "2:quarta", "3:MAPPA DELLE TRACCE DELLE DISCONTINUITA'"}));

    // 10 x 20 m face: scale 1, origin (5.5, 3).
    const auto face = out.Segments(4);
    ASSERT_EQ(face.size(), 4u);
    EXPECT_NEAR(face[1].second.x, 15.5, 1E-6);
    EXPECT_NEAR(face[1].second.y, 23.0, 1E-6);

    // Traces: record 1 (family 1), record 4 (family 2); records 2 and 3 are in no family and 5 is
    // beyond the families file, so none of them is a trace of the listing, nor of the page.
    const FaceFrame frame = MakeFaceFrame(90, 180);
    const auto expected = [&](double dip, double direction, double x, double y, double length) {
        const auto s = ComputeTraceSegment(NormalFromDipAndDirection(dip, direction), frame, x, y, length);
        return std::pair<FacePoint, FacePoint>{{5.5 + s->startX, 3 + s->startY},
                                               {5.5 + s->endX, 3 + s->endY}};
    };
    const auto traces = out.Segments(5);
    const std::vector<std::pair<FacePoint, FacePoint>> want = {
        expected(60, 270, 1, 1, 2), expected(70, 100, 4, 4, 3)};
    ASSERT_EQ(traces.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
        // the families file holds the angles to six decimals
        EXPECT_NEAR(traces[k].first.x, want[k].first.x, 2E-6) << k;
        EXPECT_NEAR(traces[k].first.y, want[k].first.y, 2E-6) << k;
        EXPECT_NEAR(traces[k].second.x, want[k].second.x, 2E-6) << k;
        EXPECT_NEAR(traces[k].second.y, want[k].second.y, 2E-6) << k;
    }
    EXPECT_EQ(outcome.recordsWithoutFamily, (std::vector<int>{2, 3, 5}));
    EXPECT_EQ(outcome.scan.regions.size(), 1u);
    EXPECT_EQ(out.Segments(6).size(), 4u);

    std::vector<std::string> report;
    ASSERT_TRUE(ReadTextLines(base_ + ".MPT", report).ok());
    EXPECT_EQ(report[5], "Galleria");
    EXPECT_EQ(report[7], "quarta");
    EXPECT_EQ(report.back(), "#ENDDOCUMENT");
    EXPECT_NE(std::find(report.begin(), report.end(), "5\t0.00\t0.00"), report.end());
}

TEST_F(TraceMapRun, MissingOrMalformedFilesEndTheRunWithNothingDrawn) {
    struct Row {
        std::string file, text; // "" text: the file is removed
    };
    const std::vector<Row> rows = {
        {"faccia.tro", ""},
        {"faccia.ril", ""},
        {"faccia.FAM", ""},
        {"faccia.FAM", std::string(9, '\n') + "1\n0 0 0 0 0 0\n31\n"},
        {"faccia.FAM", std::string(9, '\n') + "2\n0 0 0 0 0 0\n0 0 0 0 0 0\n1\n0\n1\n7\n"},
        {"faccia.PAR", ""},
        {"faccia.PAR", "2.7\n0\n90\n"},
        {"faccia.PAR", "2.7\n0\n90\n180\n0\n20\n"},
        {"faccia.PAR", "2.7\n0\n90\n180\n10\nx\n"},
        {"temporan", ""},
    };
    for (const Row& r : rows) {
        DataSet();
        Write("faccia.MPT", "old report");
        if (r.text.empty())
            fs::remove(folder_ / r.file);
        else
            Write(r.file, r.text);
        Recorder out;
        const TraceMapOutcome outcome = Run(out);
        EXPECT_TRUE(outcome.failure) << r.file << " " << r.text;
        EXPECT_TRUE(out.calls.empty()) << r.file;
        if (r.file != "temporan") {
            EXPECT_FALSE(fs::exists(folder_ / "faccia.MPT")) << r.file; // no stale report left
        }
    }
}

// Traces 85 km along and 100 km up a face of 10 x 20 m (a survey in other coordinates): the page
// frames them, each drawn inside the map box, the widest or the tallest filling it.
TEST_F(TraceMapRun, TracesOffTheFaceAreDrawnInsideTheMapBox) {
    DataSet();
    Write("faccia.ril", std::string(9, '\n') +
                            "60 270 85001 99901 2 30 0\n30 45 85003 99902 1\n90 180 85005 99905 3\n"
                            "10 10 85004 99904 3\n70 70 85006 99906 1\n");
    // Records 1 and 4 have traces (the others no family); a region between their starts.
    const std::vector<FacePoint> points = {{85001, 99901}, {85004, 99904}, {85002.5, 99903}, {85002, 99902}};
    Write("faccia.tro", " * JPCOD  01\n" + Points(points) + Region(1, {1, 2, 3, 4, 1}) + " AREA MAX.\n * JPCOD  99\n");
    Recorder out;
    const TraceMapOutcome outcome = Run(out);
    ASSERT_FALSE(outcome.failure) << outcome.failure->detail;
    const auto traces = out.Segments(5);
    ASSERT_FALSE(traces.empty());
    double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
    for (const auto& [a, b] : traces)
        for (const FacePoint& p : {a, b}) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            bottom = std::min(bottom, p.y);
            top = std::max(top, p.y);
        }
    // The map box: 15 cm wide from x = 3, 20 cm high from y = 3 (centred on y = 13).
    EXPECT_GE(left, 3 - 1e-4);
    EXPECT_LE(right, 18 + 1e-4);
    EXPECT_GE(bottom, 3 - 1e-4);
    EXPECT_LE(top, 23 + 1e-4);
    EXPECT_TRUE(std::abs(right - left - 15) < 1e-4 || std::abs(top - bottom - 20) < 1e-4)
        << right - left << " x " << top - bottom;
    // The region drawn among them.
    for (const auto& [a, b] : out.Segments(6)) {
        EXPECT_TRUE(a.x >= 3 - 1e-4 && a.x <= 18 + 1e-4 && a.y >= 3 - 1e-4 && a.y <= 23 + 1e-4) << a.x << " " << a.y;
        EXPECT_TRUE(b.x >= 3 - 1e-4 && b.x <= 18 + 1e-4 && b.y >= 3 - 1e-4 && b.y <= 23 + 1e-4) << b.x << " " << b.y;
    }
}

TEST_F(TraceMapRun, WithoutTitlesFileTheTitlesInMemoryAreDrawn) {
    DataSet();
    fs::remove(folder_ / "faccia.tit");
    Recorder out;
    ASSERT_FALSE(Run(out).failure);
    EXPECT_EQ(titleLines_[1], "t1");
    std::vector<std::string> report;
    ASSERT_TRUE(ReadTextLines(base_ + ".MPT", report).ok());
    EXPECT_EQ(report[5], "t1");
}

// Values no face or survey can hold, and counts far beyond any table: a message naming the file
// (and the line, for the survey), never a hang or an overflow; values in range still draw.
TEST_F(TraceMapRun, ExtremeValuesGiveAMessageNeverAHang) {
    struct Case {
        const char* file;  // the file replaced in the data set
        std::string text;  // its new text
        const char* shown; // in the failure's detail; empty: the page is drawn
    };
    const std::string header(9, '\n');
    const std::string survey = "60 270 1 1 2 30 0\n30 45 3 2 1\n90 180 5 5 3\n10 10 4 4 3\n";
    std::string hugeRegion = Region(1, {1, 2, 3, 4, 1});
    hugeRegion.replace(hugeRegion.find("N.RO NODI=") + 10, 5, "1e300");
    const Case cases[] = {
        {"faccia.PAR", "2.7\n0\n1e300\n180\n10\n20\n", "(riga 3: \"1e+300\" inclinazione del fronte"},
        {"faccia.PAR", "2.7\n0\n90\n1e300\n10\n20\n", "(riga 4: \"1e+300\" immersione del fronte"},
        {"faccia.PAR", "2.7\n0\n90\n-1e300\n10\n20\n", "(riga 4: \"-1e+300\" immersione del fronte"},
        {"faccia.PAR", "2.7\n0\n90\n1E308\n10\n20\n", "faccia.PAR"},
        {"faccia.PAR", "2.7\n0\n-1e300\n180\n10\n20\n", "(riga 3: \"-1e+300\" inclinazione del fronte"},
        {"faccia.PAR", "2.7\n0\nNaN\n180\n10\n20\n", "faccia.PAR"},
        {"faccia.PAR", "2.7\n0\n90\n180\n1e300\n20\n", ""},
        {"faccia.PAR", "2.7\n0\n90\n540\n10\n20\n", ""}, // a turn beyond 180: the same face
        {"faccia.ril", header + "1E308 270 1 1 2 30 0\n" + survey, "riga 10"},
        {"faccia.ril", header + survey + "60 1e300 1 1 2 30 0\n", "riga 14"},
        {"faccia.ril", header + survey + "60 270 -1e300 1 2 30 0\n", "riga 14"},
        {"faccia.ril", header + "60 270 1 1 1e300 30 0\n" + survey, "riga 10"},
        {"faccia.ril", header + "60 270 1 1 2 1e300 0\n" + survey, "riga 10"},
        {"faccia.ril", header + "NaN 270 1 1 2 30 0\n" + survey, "(riga 10: \"NaN\""}, // letters are no number
        {"faccia.ril", header + survey + "60,5 270 1 1 2 30 0\n", "(riga 14: \"60,5\""},
        {"faccia.FAM", header + "1e300\n", "faccia.FAM"},
        {"faccia.FAM", header + "4\n1e300 0 0 0 0 0\n", "faccia.FAM"},
        {"faccia.tro", " * JPCOD  01\n NUMERO DEI PUNTI FINALE=1e300\n" + Region(1, {1, 2, 3, 1}) +
                           " AREA MAX.\n * JPCOD  99\n",
         ""},
        {"faccia.tro", " * JPCOD  01\n" + Points(kSquare) + hugeRegion + " AREA MAX.\n * JPCOD  99\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DataSet();
        Write(c.file, c.text);
        Recorder out;
        const TraceMapOutcome outcome = Run(out);
        if (*c.shown == '\0') {
            EXPECT_FALSE(outcome.failure) << outcome.failure->detail;
            for (const Call& call : out.calls) {
                EXPECT_TRUE(std::isfinite(call.x) && std::isfinite(call.y)) << call.what;
            }
            continue;
        }
        ASSERT_TRUE(outcome.failure);
        EXPECT_EQ(outcome.failure->text, kBadDataSetFile);
        EXPECT_NE(outcome.failure->detail.find(c.shown), std::string::npos) << outcome.failure->detail;
        EXPECT_TRUE(out.calls.empty());
    }
}

// A dip direction a turn beyond the editor's range is shown in it in the report.
TEST_F(TraceMapRun, ReportShowsTheFaceDirectionWithinOneTurn) {
    DataSet();
    Write("faccia.PAR", "2.7\n0\n90\n540\n10\n20\n");
    Recorder out;
    ASSERT_FALSE(Run(out).failure);
    std::vector<std::string> report;
    ASSERT_TRUE(ReadTextLines(base_ + ".MPT", report).ok());
    EXPECT_NE(std::find(report.begin(), report.end(), "Immersione [\xB0]\t180.00"), report.end());
}

} // namespace
} // namespace orvelt::pages

// ---- the listing as tracemap writes it ------------------------------------------------------

namespace orvelt::pages {
namespace {

std::vector<std::string> EngineListing(const std::vector<std::string>& input) {
    tracemap::MemoryScratch scratch;
    return tracemap::RunTracemap(input, scratch).listing;
}

bool SamePoints(std::vector<FacePoint> a, std::vector<FacePoint> b) {
    auto order = [](const FacePoint& p, const FacePoint& q) {
        return std::tie(p.x, p.y) < std::tie(q.x, q.y);
    };
    std::sort(a.begin(), a.end(), order);
    std::sort(b.begin(), b.end(), order);
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (std::fabs(a[k].x - b[k].x) > 1E-4 || std::fabs(a[k].y - b[k].y) > 1E-4)
            return false;
    return true;
}

// A square 10 x 10 m of four families, crossed at y = 4 by a trace of family 5. The first code
// drops family 5 (its own build); the second keeps it and is built again from all traces; the
// third reuses that build. Every code keeps the whole square: its corners, and the two points of
// the crossing trace when that takes part.
TEST(EngineListingScan, EveryCodeOfAListingShowsItsRegions) {
    const std::vector<std::string> input{"1",           "QUADRATO",      "5",           "5",
                                         "-1 0 11 0 1", "-1 10 11 10 3", "0 -1 0 11 2", "10 -1 10 11 4",
                                         "-1 4 11 4 5", "90 0",          "45 0",        "45 30",
                                         "45 60",       "45 90",         "45 120",      "00112",
                                         "00110",       "00111",         "99999"};
    const ListingScan scan = ScanTraceMapListing(EngineListing(input));
    EXPECT_TRUE(scan.closed);
    EXPECT_EQ(scan.regionsWithoutPoints, 0);
    EXPECT_TRUE(scan.engineNotices.empty());
    ASSERT_EQ(scan.regions.size(), 3u);
    const std::vector<FacePoint> corners{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    std::vector<FacePoint> crossed = corners;
    crossed.insert(crossed.end(), {{0, 4}, {10, 4}});
    const std::vector<std::pair<std::string, std::vector<FacePoint>>> expected{
        {"00112", corners}, {"00110", crossed}, {"00111", crossed}};
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(expected[k].first);
        const auto& v = scan.regions[k].vertices;
        EXPECT_EQ(scan.regions[k].code, expected[k].first);
        ASSERT_GE(v.size(), 2u);
        EXPECT_EQ(v.front(), v.back());
        EXPECT_TRUE(SamePoints({v.begin(), v.end() - 1}, expected[k].second));
    }
}

// tracemap's limits and stops, as the page tells them: the text of the limit (or of a stop)
// with the listing's record and advice.
TEST(EngineListingScan, LimitsAndStopsOfTheEngineAreTold) {
    const std::vector<std::string> head{"1", "LIMITI"};
    auto with = [&head](std::vector<std::string> rest) {
        std::vector<std::string> lines = head;
        lines.insert(lines.end(), rest.begin(), rest.end());
        return lines;
    };
    // 350 horizontal and 350 vertical traces: 122500 crossings.
    std::vector<std::string> grid{"2", "700"};
    for (int k = 0; k < 350; ++k)
        grid.push_back("-1 " + std::to_string(k) + " 350 " + std::to_string(k) + " 1");
    for (int k = 0; k < 350; ++k)
        grid.push_back(std::to_string(k) + " -1 " + std::to_string(k) + " 350 2");
    grid.insert(grid.end(), {"90 0", "45 0", "45 90", "01", "99"});
    // 26 traces through the origin.
    std::vector<std::string> star{"1", "26"};
    for (int k = 0; k < 26; ++k) {
        const double a = 3.14159265358979323846 * k / 26;
        star.push_back(FormatShortest(-std::cos(a)) + " " + FormatShortest(-std::sin(a)) + " " +
                       FormatShortest(std::cos(a)) + " " + FormatShortest(std::sin(a)) + " 1");
    }
    star.insert(star.end(), {"90 0", "45 0", "0", "9"});
    struct Case {
        const char* name;
        std::vector<std::string> input;
        std::vector<const char*> texts;
        const char* inDetail;
        bool closed;
    };
    const Case cases[] = {
        {"families", with({"21", "0"}), {kEngineTooManyFamilies}, "al massimo 20 famiglie", false},
        {"traces", with({"2", "701"}), {kEngineTooManyTraces}, "al massimo 700 tracce", false},
        {"points", with(grid), {kEngineTooManyPoints}, "al massimo 99999 punti", false},
        {"traces_at_a_point", with(star), {kEngineTracesAtPoint}, "al massimo 25 tracce", false},
        {"code_skipped",
         with({"3", "0", "90 0", "45 0", "45 90", "45 180", "333", "010", "999"}),
         {kEngineCodeSkipped},
         "al massimo 2 famiglie con cifra 3",
         true},
        {"input_stop",
         with({"2", "1", "0 0 1 1 1", "90 0", "45 0", "45 90", "01"}),
         {kEngineStopped},
         "MANCA LA RIGA FINALE DEI CODICI (CON 9) --> STOP / tracemap: correggere il file di input",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ListingScan scan = ScanTraceMapListing(EngineListing(c.input));
        EXPECT_EQ(scan.closed, c.closed);
        ASSERT_EQ(scan.engineNotices.size(), c.texts.size());
        for (std::size_t k = 0; k < c.texts.size(); ++k) {
            EXPECT_EQ(scan.engineNotices[k].text, c.texts[k]);
            EXPECT_NE(scan.engineNotices[k].detail.find(c.inDetail), std::string::npos)
                << scan.engineNotices[k].detail;
        }
    }
}

} // namespace
} // namespace orvelt::pages
