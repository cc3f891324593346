// Family edits in the family editor of orvelt32 on the example (a family deleted in the middle, a
// dip corrected slightly): every family keeps its own members, and the trace map draws exactly
// their traces.
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace orvelt::e2e {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadAll;

std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// What the test reads of a families file: one value a line after nine header lines.
struct Families {
    std::vector<std::array<double, 2>> planes; // family plunge and angle (radians)
    std::vector<std::vector<int>> members;
};

Families ReadFamilies(const fs::path& path) {
    const auto lines = Lines(ReadAll(path));
    std::size_t at = 9;
    auto next = [&] { return std::stod(lines.at(at++)); };
    const int n = static_cast<int>(next());
    std::vector<std::array<double, 6>> rows(static_cast<std::size_t>(n));
    for (auto& row : rows)
        for (double& v : row)
            v = next();
    const int m = static_cast<int>(next());
    next(); // the maximum angle
    Families f;
    for (int k = 0; k < m; ++k) {
        f.planes.push_back({rows[static_cast<std::size_t>(k)][2], rows[static_cast<std::size_t>(k)][3]});
        std::vector<int> list(static_cast<std::size_t>(next()));
        for (int& member : list)
            member = static_cast<int>(next());
        f.members.push_back(list);
    }
    return f;
}

struct Record {
    double dip, direction, x, y, length;
};

std::vector<Record> ReadSurvey(const fs::path& path) {
    const auto lines = Lines(ReadAll(path));
    std::vector<Record> records;
    for (std::size_t i = 9; i < lines.size(); ++i) {
        std::istringstream in(lines[i]);
        Record r{};
        in >> r.dip >> r.direction >> r.x >> r.y >> r.length;
        records.push_back(r);
    }
    return records;
}

struct Trace {
    double x1, y1, x2, y2;
    int family;
};

// The trace-map input B.tri of the example's vertical face: the traces of family k are exactly those
// of its members, each from the member's start, with its length, along the line where the
// family's plane cuts the face; no trace of another family.
void ExpectEachFamilysOwnTraces(const std::string& base, const Families& families) {
    const auto tri = Lines(ReadAll(base + ".tri"));
    ASSERT_GE(tri.size(), 4u);
    const std::size_t count = std::stoul(tri[3]);
    ASSERT_GE(tri.size(), 4 + count);
    std::vector<Trace> traces;
    for (std::size_t i = 0; i < count; ++i) {
        std::istringstream in(tri[4 + i]);
        Trace t{};
        in >> t.x1 >> t.y1 >> t.x2 >> t.y2 >> t.family;
        traces.push_back(t);
    }
    const auto survey = ReadSurvey(base + ".ril");
    const double rad = std::acos(-1.0) / 180;
    const double faceDip = 90 * rad, faceDirection = 180 * rad; // galleria.PAR
    const std::array<double, 3> faceX{-std::cos(faceDirection), std::sin(faceDirection), 0};
    const std::array<double, 3> faceY{-std::cos(faceDip) * std::sin(faceDirection),
                                      -std::cos(faceDip) * std::cos(faceDirection), std::sin(faceDip)};
    const std::array<double, 3> faceNormal{std::sin(faceDip) * std::sin(faceDirection),
                                           std::sin(faceDip) * std::cos(faceDirection), std::cos(faceDip)};
    const int familyCount = static_cast<int>(families.planes.size());
    for (int k = 1; k <= familyCount; ++k) {
        SCOPED_TRACE("family " + std::to_string(k));
        const auto& plane = families.planes[static_cast<std::size_t>(k - 1)];
        // The family normal from plunge and the angle from east, counter-clockwise.
        const std::array<double, 3> n{std::cos(plane[0]) * std::cos(plane[1]),
                                      std::cos(plane[0]) * std::sin(plane[1]), std::sin(plane[0])};
        const std::array<double, 3> d{n[1] * faceNormal[2] - n[2] * faceNormal[1],
                                      n[2] * faceNormal[0] - n[0] * faceNormal[2],
                                      n[0] * faceNormal[1] - n[1] * faceNormal[0]};
        const double dx = d[0] * faceX[0] + d[1] * faceX[1] + d[2] * faceX[2];
        const double dy = d[0] * faceY[0] + d[1] * faceY[1] + d[2] * faceY[2];
        const double dl = std::hypot(dx, dy);
        ASSERT_GT(dl, 1e-6);

        std::vector<std::array<double, 2>> expectedStarts, drawnStarts;
        for (int member : families.members[static_cast<std::size_t>(k - 1)]) {
            const Record& r = survey.at(static_cast<std::size_t>(member - 1));
            expectedStarts.push_back({r.x, r.y});
        }
        for (const Trace& t : traces) {
            if (t.family != k)
                continue;
            drawnStarts.push_back({t.x1, t.y1});
            const double tx = t.x2 - t.x1, ty = t.y2 - t.y1;
            const double length = std::hypot(tx, ty);
            // Along the family's line on the face.
            EXPECT_NEAR((tx * dy - ty * dx) / dl, 0, 1e-4) << t.x1 << " " << t.y1;
            // With the length of the member that starts there.
            const auto member = std::find_if(survey.begin(), survey.end(), [&](const Record& r) {
                return std::abs(r.x - t.x1) < 1e-6 && std::abs(r.y - t.y1) < 1e-6;
            });
            ASSERT_NE(member, survey.end());
            EXPECT_NEAR(length, member->length, 1e-4);
        }
        std::sort(expectedStarts.begin(), expectedStarts.end());
        std::sort(drawnStarts.begin(), drawnStarts.end());
        EXPECT_FALSE(expectedStarts.empty());
        EXPECT_EQ(drawnStarts, expectedStarts);
    }
    for (const Trace& t : traces)
        EXPECT_TRUE(t.family >= 1 && t.family <= familyCount) << t.family;
}

// A program folder in Italian and a copy of the example data set; returns its base path.
std::string ExampleDataSet(testing_support::ProgramFolder& folder) {
    folder.InstallWhere([](const fs::path& path) { return path.filename() != "language.cfg"; });
    folder.SetLanguage(1);
    return testing_support::CopyExampleDataSet(folder.Root() / "dati");
}

TEST(FamilyEdit, DeletingAMiddleFamilyKeepsEachFamilysOwnTraces) {
    testing_support::ProgramFolder folder;
    const std::string base = ExampleDataSet(folder);
    const Families before = ReadFamilies(base + ".FAM");
    ASSERT_EQ(before.planes.size(), 3u);

    // The block-pyramid code of the two families left (the trace map only needs its digits).
    { std::ofstream(base + ".RJP", std::ios::binary) << "011\r\n 1 \r\n"; }
    // Family editor: delete row 2, confirm; then the real trace map, its window closed. The members
    // of the deleted family belong to no family now: the page leaves them out, as the map does, and
    // its one box names them (the first ten, and how many).
    ASSERT_EQ(folder.Run("orvelt32", "EdizioneFamiglie\n3@2\n0\nCalcoliMappeReali\nOK\nclose\nfine\n", {base}), 0)
        << folder.Log();
    const auto boxes = folder.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << folder.Log();
    std::vector<int> deleted = before.members[1];
    std::sort(deleted.begin(), deleted.end());
    ASSERT_GT(deleted.size(), 10u);
    std::string records = "Record";
    for (std::size_t i = 0; i < 10; ++i)
        records += (i == 0 ? " " : ", ") + std::to_string(deleted[i]);
    records += ", ... (" + std::to_string(deleted.size()) + ")";
    EXPECT_NE(boxes[0][2].find(records), std::string::npos) << boxes[0][2] << "\nwant: " << records;

    // The families left are the first and the third, each with its own member list.
    const Families after = ReadFamilies(base + ".FAM");
    ASSERT_EQ(after.planes.size(), 2u);
    const std::size_t kept[] = {0, 2};
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_NEAR(after.planes[k][0], before.planes[kept[k]][0], 1e-6) << k;
        EXPECT_EQ(after.members[k], before.members[kept[k]]) << k;
    }
    ExpectEachFamilysOwnTraces(base, after);
}

// The dip of family 1 corrected by half a degree in the family editor: the family keeps every
// member, and the trace map draws all its traces along the corrected plane.
TEST(FamilyEdit, ASlightlyCorrectedDipKeepsEveryTraceOfTheFamily) {
    testing_support::ProgramFolder folder;
    const std::string base = ExampleDataSet(folder);
    const Families before = ReadFamilies(base + ".FAM");
    ASSERT_EQ(before.planes.size(), 3u);
    ASSERT_FALSE(before.members[0].empty());

    // The grid as the editor shows it (degrees to the thousandth; friction in degrees; ten times
    // the cohesion), family 1's dip typed half a degree steeper.
    const auto lines = Lines(ReadAll(base + ".FAM"));
    const double deg = 180 / std::acos(-1.0);
    std::string answer = "0";
    double dip1 = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        std::array<double, 4> v{};
        for (std::size_t i = 0; i < 4; ++i)
            v[i] = std::stod(lines.at(10 + 6 * k + 2 + i));
        const auto shown = [&](double radians) {
            double value = 90 - std::floor(radians * deg * 1000 + 0.5) / 1000;
            return value < 0 ? value + 360 : value;
        };
        std::array<double, 4> cells{shown(v[0]), shown(v[1]), v[2] * deg, 10 * v[3]};
        if (k == 0) {
            dip1 = cells[0] + 0.5;
            cells[0] = dip1;
        }
        std::ostringstream row;
        row.imbue(std::locale::classic());
        row << std::setprecision(12) << cells[0] << ';' << cells[1] << ';' << cells[2] << ';' << cells[3];
        answer += "|" + row.str();
    }
    ASSERT_EQ(
        folder.Run("orvelt32", "EdizioneFamiglie\n" + answer + "\nCalcoliMappeReali\nclose\nfine\n", {base}),
        0)
        << folder.Log();
    const std::string log = folder.Log();
    EXPECT_EQ(log.find("msgbox"), std::string::npos) << log;

    const Families after = ReadFamilies(base + ".FAM");
    ASSERT_EQ(after.planes.size(), 3u);
    EXPECT_NEAR(90 - after.planes[0][0] * deg, dip1, 1e-5);
    EXPECT_EQ(after.members, before.members);
    ExpectEachFamilysOwnTraces(base, after);
}

// The LINE entities of a DXF drawing: their two ends.
std::vector<std::array<double, 4>> DxfLines(const fs::path& path) {
    std::vector<std::string> lines;
    for (std::string line : Lines(ReadAll(path))) {
        const auto first = line.find_first_not_of(' ');
        lines.push_back(first == std::string::npos ? std::string() : line.substr(first));
    }
    std::vector<std::array<double, 4>> found;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] != "0" || lines[i + 1] != "LINE")
            continue;
        std::array<double, 4> ends{};
        for (std::size_t j = i + 2; j + 1 < lines.size() && lines[j] != "0"; j += 2) {
            const char* codes[] = {"10", "20", "11", "21"};
            for (std::size_t c = 0; c < 4; ++c)
                if (lines[j] == codes[c])
                    ends[c] = std::stod(lines[j + 1]);
        }
        found.push_back(ends);
    }
    return found;
}

// Families typed by hand in the family editor have no survey member: the trace-map input and
// tracemap's listing hold no trace, and the page draws none either (only the face's outline), while
// its box names the families without members and the records that belong to none.
TEST(FamilyEdit, FamiliesTypedByHandGiveAPageWithNoTraceTheListingDoesNotHold) {
    testing_support::ProgramFolder folder;
    const std::string base = ExampleDataSet(folder);
    fs::remove(base + ".FAM");
    const fs::path dxf = folder.Root() / "mappa.DXF";
    ASSERT_EQ(folder.Run("orvelt32",
                         "EdizioneFamiglie\n0|55;160;30;10|70;250;35;0|65;80;25;5\nCalcoliMappeReali\nOK\ndxf " +
                             dxf.string() + "\nclose\nfine\n",
                         {base}),
              0)
        << folder.Log();
    const Families typed = ReadFamilies(base + ".FAM");
    ASSERT_EQ(typed.planes.size(), 3u);
    for (const auto& list : typed.members)
        EXPECT_TRUE(list.empty());

    const auto tri = Lines(ReadAll(base + ".tri"));
    ASSERT_GE(tri.size(), 4u);
    EXPECT_EQ(tri[3], "0");
    const std::string listing = ReadAll(base + ".tro");
    EXPECT_NE(listing.find(" N. TRACCE=    0"), std::string::npos) << listing;

    // The page: the face's outline, four sides, and nothing else.
    ASSERT_TRUE(fs::exists(dxf)) << folder.Log();
    const auto drawn = DxfLines(dxf);
    EXPECT_EQ(drawn.size(), 4u) << folder.Log();
    for (const auto& line : drawn)
        EXPECT_TRUE(line[0] == line[2] || line[1] == line[3]) << line[0] << " " << line[1];

    const auto boxes = folder.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << folder.Log();
    EXPECT_NE(boxes[0][2].find("Famiglie 1, 2, 3"), std::string::npos) << boxes[0][2];
    EXPECT_NE(boxes[0][2].find("Record 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, ... (75)"), std::string::npos) << boxes[0][2];
}

} // namespace
} // namespace orvelt::e2e
