// The calculation chain of orvelt32 from end to end, driven by scripted menu commands on a copy of
// the example data set: kinematic analysis with a code, real maps, block calculation; then on a
// pseudo-random data set made from it. The files the chain leaves must agree with each other.
#include "engines/regsplit/tests/map_files.h"
#include "base/numbers.h"
#include "tests/e2e/chain_files.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace orvelt::e2e {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadAll;

class Chain : public ::testing::Test {
protected:
    void SetUp() override {
        // The program folder: every program and shipped file, Italian already chosen.
        folder_.InstallWhere([](const fs::path& path) { return path.filename() != "language.cfg"; });
        folder_.SetLanguage(1);
        base_ = testing_support::CopyExampleDataSet(data_);
    }

    // Runs orvelt32 on the data set with the answers; the transcript is kept in log_.
    int Run(const std::string& answers) {
        const int status = folder_.Run("orvelt32", answers, {base_});
        log_ = folder_.Log();
        return status;
    }

    // Every file of the block chain is there and they agree with each other.
    void ExpectAgreement(const std::string& base) {
        SCOPED_TRACE(base);
        for (const char* ext : {".tro", ".p", ".mr", ".MPT", ".cvx", ".FAC", ".FOS"})
            ASSERT_TRUE(fs::exists(base + ext)) << ext << "\ntranscript:\n" << log_;

        // The regions of the listing, of the regions file and of the report are the same ones, with
        // the vertices of the points file.
        std::string error;
        const auto points = ReadPointsFile(base + ".p", error);
        ASSERT_TRUE(points) << error;
        const auto regions = ReadRegionsFile(base + ".mr", error);
        ASSERT_TRUE(regions) << error;
        const auto report = ReadRegionReport(base + ".MPT", error);
        ASSERT_TRUE(report) << error;
        ASSERT_FALSE(regions->empty());
        EXPECT_EQ(CountListingRegions(base + ".tro"), regions->size());
        ASSERT_EQ(report->size(), regions->size());
        for (std::size_t r = 0; r < regions->size(); ++r) {
            const auto& nodes = (*regions)[r];
            ASSERT_EQ((*report)[r].size(), nodes.size()) << "region " << r + 1;
            for (std::size_t k = 0; k < nodes.size(); ++k) {
                ASSERT_GE(nodes[k], 1);
                ASSERT_LE(static_cast<std::size_t>(nodes[k]), points->size());
                const auto& p = (*points)[static_cast<std::size_t>(nodes[k]) - 1];
                // The report cuts to two decimals.
                EXPECT_NEAR((*report)[r][k].first, p.first, 0.0101)
                    << "region " << r + 1 << " vertex " << k + 1;
                EXPECT_NEAR((*report)[r][k].second, p.second, 0.0101)
                    << "region " << r + 1 << " vertex " << k + 1;
            }
        }

        // Every block of the convex blocks file reaches the stability report: blksafe reports the
        // blocks that touch as one, and its coordinates are those of the wire frame, moved so that
        // the box around all blocks is centred on the origin. Each convex block has a vertex among
        // the report's, and each reported block comes from at least one convex block.
        const auto blocks = ReadConvexBlocks(base + ".cvx", error);
        ASSERT_TRUE(blocks) << error;
        ASSERT_FALSE(blocks->empty());
        const auto reported = ReadStabilityReport(base + ".FOS", error);
        ASSERT_TRUE(reported) << error;
        ASSERT_FALSE(reported->empty());
        EXPECT_LE(reported->size(), blocks->size());
        XYZ low{1E30, 1E30, 1E30}, high{-1E30, -1E30, -1E30};
        for (const auto& block : *blocks)
            for (const auto& v : block)
                for (int c = 0; c < 3; ++c) {
                    low[c] = std::min(low[c], v[c]);
                    high[c] = std::max(high[c], v[c]);
                }
        std::vector<int> sources(reported->size(), 0);
        for (std::size_t b = 0; b < blocks->size(); ++b) {
            bool found = false;
            for (const auto& v : (*blocks)[b])
                for (std::size_t r = 0; r < reported->size(); ++r)
                    for (const auto& w : (*reported)[r].vertices) {
                        bool same = true;
                        for (int c = 0; c < 3; ++c)
                            same = same && std::abs(v[c] - (low[c] + high[c]) / 2 - w[c]) < 0.0015;
                        if (same && !found) {
                            found = true;
                            ++sources[r];
                        }
                    }
            EXPECT_TRUE(found) << "convex block " << b + 1 << " is not in the stability report";
        }
        for (std::size_t r = 0; r < reported->size(); ++r) {
            EXPECT_GT(sources[r], 0) << "reported block " << r + 1 << " comes from no convex block";
            // A factor of safety is a finite number, or "non definito" (no sliding plane resists).
            if ((*reported)[r].factor) {
                EXPECT_TRUE(std::isfinite(*(*reported)[r].factor));
            }
        }
        int finite = 0;
        for (const auto& r : *reported)
            if (r.factor && std::isfinite(*r.factor))
                ++finite;
        EXPECT_GT(finite, 0);
    }

    testing_support::ProgramFolder folder_;
    const fs::path work_ = folder_.Work();
    const fs::path data_ = folder_.Root() / "dati";
    std::string base_;
    std::string log_;
};

TEST_F(Chain, ExampleDataSetThenAPseudoRandomOne) {
    fs::remove(data_ / "galleria.RJP");
    // Kinematic analysis with the removable code 0111, real maps (the page's plot window is
    // closed), block calculation; then pseudo-random maps as "casuale" and its blocks.
    ASSERT_EQ(Run("CalcoloAnalisiBlocchi\n0111\nCalcoliMappeReali\nclose\nCalcoloBlocchi\n"
                  "CalcoliMappePseudoCasuali\ncasuale\nclose\nCalcoloBlocchi\nfine\n"),
              0)
        << log_;
    EXPECT_EQ(ReadAll(data_ / "galleria.RJP").substr(0, 6), "0111\r\n");
    // No message box was shown: every step found what it needed.
    EXPECT_EQ(log_.find("msgbox"), std::string::npos) << log_;
    ExpectAgreement(base_);
    const std::string n = (data_ / "casuale").string();
    for (const char* ext : {".ril", ".FAM", ".PAR", ".RJP", ".tit", ".tri"})
        EXPECT_TRUE(fs::exists(n + ext)) << ext;
    ExpectAgreement(n);
    // The hand-over files are gone when orvelt32 ends.
    EXPECT_FALSE(fs::exists(work_ / "temporan"));
}

// Face digits 0, 1 and 2 after the family digits 011 of the example: the kinematic analysis
// sends 0 and 2 back, offering the face digit 1 for the rock behind the face, and takes 1. Run past the dialog (the block-pyramid
// file written by hand), the maps and the block calculation show why: with 1 blocks form, with 0 or
// 2 (which the maps read as 0) none does.
TEST_F(Chain, FaceDigitOfTheExampleCode) {
    fs::remove(data_ / "galleria.RJP");
    ASSERT_EQ(Run("CalcoloAnalisiBlocchi\n0110\nOK\n0112\nOK\n0111\nfine\n"), 0) << log_;
    const std::string told =
        "dietro il fronte verticale, dalla parte opposta alla sua direzione di immersione: "
        "allora la cifra del fronte \xC3\xA8 1."; // the log is UTF-8
    std::size_t boxes = 0;
    for (std::size_t at = log_.find(told); at != std::string::npos; at = log_.find(told, at + 1))
        ++boxes;
    EXPECT_EQ(boxes, 2u) << log_;
    const std::string chosen = ReadAll(data_ / "galleria.RJP");
    ASSERT_EQ(chosen.substr(0, 6), "0111\r\n");
    const std::string sliding = chosen.substr(6);
    for (const char face : {'1', '0', '2'}) {
        SCOPED_TRACE(std::string("face digit ") + face);
        for (const char* ext : {".mr", ".cvx", ".FOS"})
            fs::remove(data_ / (std::string("galleria") + ext));
        testing_support::WriteAll(data_ / "galleria.RJP", std::string("011") + face + "\r\n" + sliding);
        Run("CalcoliMappeReali\nclose\nCalcoloBlocchi\nOK\nOK\nOK\nfine\n");
        std::string error;
        const auto blocks = fs::exists(base_ + ".cvx") ? ReadConvexBlocks(base_ + ".cvx", error) : std::nullopt;
        const std::size_t formed = blocks ? blocks->size() : 0;
        if (face == '1')
            EXPECT_GT(formed, 0u) << log_;
        else
            EXPECT_EQ(formed, 0u) << log_;
    }
}

// Fields of the trace-map engine's files: I5 and F10.4 / F10.3.
std::string I5(long long v) {
    std::string t = std::to_string(v);
    return std::string(t.size() < 5 ? 5 - t.size() : 0, ' ') + t;
}
std::string F(double v, int decimals) {
    std::string t = regsplit_test::Fixed(v);
    t = t.substr(0, t.find('.') + 1 + static_cast<std::size_t>(decimals));
    return std::string(t.size() < 10 ? 10 - t.size() : 0, ' ') + t;
}
std::string Rows(const std::vector<int>& values) {
    std::string text;
    for (std::size_t k = 0; k < values.size(); ++k)
        text += I5(values[k]) + ((k + 1) % 16 == 0 || k + 1 == values.size() ? "\r\n" : "");
    return text;
}

// Volume of a convex block from its faces: the pyramids from the mean of its vertices.
double ConvexVolume(const std::vector<std::vector<XYZ>>& faces) {
    XYZ c{0, 0, 0};
    double count = 0;
    for (const auto& f : faces)
        for (const XYZ& v : f) {
            for (std::size_t k = 0; k < 3; ++k)
                c[k] += v[k];
            ++count;
        }
    for (double& x : c)
        x /= count;
    double volume = 0;
    for (const auto& f : faces) {
        const XYZ n = NewellNormal(f);
        const double h = (n[0] * (f[0][0] - c[0]) + n[1] * (f[0][1] - c[1]) + n[2] * (f[0][2] - c[2]));
        volume += std::abs(h) / 6;
    }
    return volume;
}

// A region pinched at a node: the maps of the example, then, in place of its regions, one region
// made of the first region and a copy of it moved along the face so that the copy's leftmost
// corner lies on the region's rightmost corner. Its contour passes that node twice; the copy's
// sides run along the same families' traces, on the same side. The block calculation decomposes
// both parts: the copy's blocks are those of the region moved, and every block reaches the
// stability report with a factor of safety.
TEST_F(Chain, ARegionPinchedAtANodeGetsTheBlocksOfBothParts) {
    fs::remove(data_ / "galleria.RJP");
    ASSERT_EQ(Run("CalcoloAnalisiBlocchi\n0111\nCalcoliMappeReali\nclose\nfine\n"), 0) << log_;
    std::vector<std::string> pointLines, regionLines;
    {
        std::istringstream p(ReadAll(base_ + ".p")), r(ReadAll(base_ + ".mr"));
        for (std::string line; std::getline(p, line);)
            pointLines.push_back(line.substr(0, line.find('\r')));
        for (std::string line; std::getline(r, line);)
            regionLines.push_back(line.substr(0, line.find('\r')));
    }
    const std::vector<regsplit_test::V2> points = regsplit_test::ReadPoints(pointLines);
    std::string code;
    const auto regions = regsplit_test::ReadFirstCode(regionLines, code);
    ASSERT_FALSE(regions.empty());
    // The first region with one leftmost and one rightmost corner.
    const regsplit_test::FileRegion* region = nullptr;
    std::size_t left = 0, right = 0;
    for (const auto& r : regions) {
        const std::size_t n = r.nodes.size() - 1;
        const auto x = [&](std::size_t k) { return points[static_cast<std::size_t>(r.nodes[k] - 1)][0]; };
        left = right = 0;
        for (std::size_t k = 1; k < n; ++k) {
            if (x(k) < x(left)) left = k;
            if (x(k) > x(right)) right = k;
        }
        int lows = 0, highs = 0;
        for (std::size_t k = 0; k < n; ++k) {
            lows += x(k) < x(left) + 1e-3;
            highs += x(k) > x(right) - 1e-3;
        }
        if (lows == 1 && highs == 1) {
            region = &r;
            break;
        }
    }
    ASSERT_NE(region, nullptr);
    const std::size_t n = region->nodes.size() - 1;
    const auto& b = points[static_cast<std::size_t>(region->nodes[right] - 1)];
    const auto& a = points[static_cast<std::size_t>(region->nodes[left] - 1)];
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    // The copy's corners are new points (the one on the node excepted).
    const int first = static_cast<int>(points.size());
    std::vector<int> nodes, families;
    for (std::size_t k = 0; k < n; ++k) {
        nodes.push_back(region->nodes[(right + k) % n]);
        families.push_back(region->families[(right + k) % n]);
    }
    std::string added;
    int count = first;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t at = (left + k) % n;
        if (k == 0) {
            nodes.push_back(region->nodes[right]);
        } else {
            const auto& p = points[static_cast<std::size_t>(region->nodes[at] - 1)];
            ++count;
            added += I5(count) + F(p[0] + dx, 4) + F(p[1] + dy, 4) + "\r\n";
            nodes.push_back(count);
        }
        families.push_back(region->families[at]);
    }
    nodes.push_back(nodes.front());
    std::string p;
    for (std::size_t k = 0; k < 4 + points.size(); ++k)
        p += (k == 3 ? I5(count) : pointLines[k]) + "\r\n";
    testing_support::WriteAll(base_ + ".p", p + added);
    const std::string head = regionLines[0] + "\r\n" + regionLines[1] + "\r\n" + regionLines[2] + "\r\n";
    testing_support::WriteAll(base_ + ".mr", head + I5(1) + I5(static_cast<long long>(nodes.size())) +
                                                 F(0, 3) + F(0, 3) + F(0, 3) + "\r\n" + Rows(nodes) +
                                                 Rows(families) + head);

    ASSERT_EQ(Run("CalcoloBlocchi\nfine\n"), 0) << log_;
    EXPECT_EQ(log_.find("msgbox"), std::string::npos) << log_;
    const std::string listing = ReadAll(base_ + ".cvo");
    EXPECT_NE(listing.find(" Regione    1 con contorno che passa piu' volte per un nodo: divisa in    2 anelli"),
              std::string::npos);
    EXPECT_EQ(listing.find("non decomposta"), std::string::npos);

    // The blocks of the copy are those of the region, moved: the same volumes, in the same order
    // (each part's planes pass through its own corners, written to 1E-4 m).
    std::string error;
    const auto faces = ReadConvexBlockFaces(base_ + ".cvx", error);
    ASSERT_TRUE(faces) << error;
    ASSERT_GE(faces->size(), 2u);
    ASSERT_EQ(faces->size() % 2, 0u);
    const std::size_t half = faces->size() / 2;
    for (std::size_t k = 0; k < half; ++k) {
        const double v = ConvexVolume((*faces)[k]);
        EXPECT_GT(v, 0);
        EXPECT_NEAR(ConvexVolume((*faces)[k + half]), v, 1e-4 * v) << "block " << k + 1;
    }
    // Every block reaches the stability report with a volume and a factor of safety.
    const auto reported = ReadStabilityReport(base_ + ".FOS", error);
    ASSERT_TRUE(reported) << error;
    ASSERT_FALSE(reported->empty());
    double total = 0;
    for (const auto& r : *reported) {
        ASSERT_TRUE(r.volume);
        EXPECT_GT(*r.volume, 0);
        total += *r.volume;
        ASSERT_TRUE(r.factor);
        EXPECT_TRUE(std::isfinite(*r.factor));
    }
    // Both parts count: at least the volume of the larger part's blocks.
    double largest = 0;
    for (std::size_t k = 0; k < half; ++k)
        largest = std::max(largest, ConvexVolume((*faces)[k]));
    EXPECT_GT(total, 1.9 * largest);
}

// A region whose contour meets itself at a node around a hole is not decomposed: the block
// calculation names the region and why, not the answer that the mechanism forms no block.
TEST_F(Chain, ARegionNotDecomposedIsNamedNotTakenForNoBlock) {
    fs::remove(data_ / "galleria.RJP");
    ASSERT_EQ(Run("CalcoloAnalisiBlocchi\n0111\nCalcoliMappeReali\nclose\nfine\n"), 0) << log_;
    const std::vector<std::pair<double, double>> corners{{0, 0}, {0, 3}, {3, 3}, {3, 0}, {1.5, 0}, {2, 1}, {1, 1}};
    std::string p = " Punti intersezione tracce attive\r\n    3\r\n0111\r\n" + I5(7) + "\r\n";
    for (std::size_t k = 0; k < corners.size(); ++k)
        p += I5(static_cast<long long>(k) + 1) + F(corners[k].first, 4) + F(corners[k].second, 4) + "\r\n";
    testing_support::WriteAll(base_ + ".p", p);
    const std::string head = " Dati delle regioni massime\r\n    3\r\n0111\r\n";
    testing_support::WriteAll(base_ + ".mr", head + I5(4) + I5(9) + F(8, 3) + F(1.5, 3) + F(1.5, 3) + "\r\n" +
                                                 Rows({1, 2, 3, 4, 5, 6, 7, 5, 1}) + Rows({1, 2, 1, 2, 3, 1, 3, 2}) +
                                                 head);
    ASSERT_EQ(Run("CalcoloBlocchi\nOK\nfine\n"), 0) << log_;
    EXPECT_NE(log_.find("Il calcolo dei blocchi non ha scomposto queste regioni della mappa"), std::string::npos)
        << log_;
    EXPECT_NE(log_.find("un nodo:\\nRegione 4\\n"), std::string::npos) << log_;
    EXPECT_EQ(log_.find("cinematismo"), std::string::npos) << log_;
    EXPECT_FALSE(fs::exists(base_ + ".FOS"));
}

// A number as the survey writes it ("99961.9600") in its shortest form ("99961.96").
std::string WithoutTrailingZeros(std::string text) {
    if (text.find('.') == std::string::npos)
        return text;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

// The example's survey moved along the face by (dx, dy), each start written with four decimals, as a
// survey in other coordinates; the moved starts in record order.
std::vector<std::pair<std::string, std::string>> MoveSurvey(const std::string& base, double dx, double dy) {
    std::istringstream in(ReadAll(fs::path(ORVELT_SOURCE_DIR) / "examples/galleria/galleria.ril"));
    std::string out;
    std::vector<std::pair<std::string, std::string>> starts;
    int line = 0;
    for (std::string text; std::getline(in, text);) {
        text = text.substr(0, text.find('\r'));
        if (++line > 9 && !text.empty()) {
            std::istringstream values(text);
            std::vector<std::string> v;
            for (std::string value; values >> value;)
                v.push_back(value);
            v[2] = FormatFixed(*ParseNumber(v[2]) + dx, 4);
            v[3] = FormatFixed(*ParseNumber(v[3]) + dy, 4);
            starts.emplace_back(v[2], v[3]);
            text.clear();
            for (const std::string& value : v)
                text += value + "  ";
        }
        out += text + "\r\n";
    }
    testing_support::WriteAll(base + ".ril", out);
    return starts;
}

// Survey coordinates at and beyond the range the maps carry, -9999.9999 to 99999.9999 m. The
// example's traces start from 0 to 40 m across and 0 to 16.22 m up, and end from 0 to 40 m across and
// 0 to 19.999764 m up. At the limits the survey goes through the maps and the blocks, which are those
// of the example unmoved, with the traces told as lying off the face of 40 x 20 m; beyond them the
// real-maps command refuses it where the survey is read, naming the line and the range, and makes
// nothing.
TEST_F(Chain, SurveyCoordinatesAtAndBeyondTheRangeOfTheMaps) {
    ASSERT_EQ(Run("CalcoliMappeReali\nclose\nCalcoloBlocchi\nfine\n"), 0) << log_;
    ASSERT_EQ(log_.find("msgbox"), std::string::npos) << log_;
    const std::string stability = ReadAll(base_ + ".FOS");
    ASSERT_FALSE(stability.empty());
    std::istringstream input(ReadAll(base_ + ".tri"));
    std::string count;
    for (int k = 0; k < 4; ++k)
        std::getline(input, count);
    const std::string traces = count.substr(0, count.find('\r'));

    const std::string startReason = "coordinata dell'inizio della traccia fuori dei limiti delle mappe (da -9999.9999 "
                                    "a 99999.9999 m)";
    const std::string endReason = "la traccia finisce fuori dei limiti delle coordinate delle mappe (da -9999.9999 "
                                  "a 99999.9999 m)";
    struct Case {
        const char* name;
        double dx, dy;
        const std::string* reason; // nullptr: taken
    };
    const Case cases[] = {
        {"the lowest", -9999.9999, -9999.9999, nullptr},
        {"the highest", 99959.9999, 99980, nullptr},
        {"a start beyond the highest", 99960.0001, 0, &startReason},
        {"a start beyond the lowest", 0, -10000, &startReason},
        {"a start 900 km along", 900000, 0, &startReason},
        {"a trace that ends beyond the highest", 0, 99981, &endReason},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = data_ / ("case" + std::to_string(++k));
        const std::string base = testing_support::CopyExampleDataSet(folder);
        const auto starts = MoveSurvey(base, c.dx, c.dy);
        const int status = folder_.Run("orvelt32", "CalcoliMappeReali\nOK\nclose\nCalcoloBlocchi\nOK\nfine\n", {base});
        log_ = folder_.Log();
        ASSERT_EQ(status, 0) << log_;
        const auto boxes = folder_.MessageBoxes();
        if (!c.reason) {
            // One warning: every trace lies off the face; the blocks are the example's. The warning
            // lists the survey rows of the first ten, with their starts, and counts the others.
            ASSERT_EQ(boxes.size(), 1u) << log_;
            std::string rows;
            for (std::size_t r = 0; r < 10; ++r)
                rows += "Riga del rilievo " + std::to_string(r + 1) + ": X = " + WithoutTrailingZeros(starts[r].first) +
                        " m, Y = " + WithoutTrailingZeros(starts[r].second) + " m\\n";
            EXPECT_EQ(boxes[0][2].rfind("Tracce fuori del rettangolo del fronte: " + traces + " / " + traces + "\\n" +
                                            rows + "Altre tracce fuori del rettangolo del fronte: " +
                                            std::to_string(std::stoi(traces) - 10) +
                                            "\\nRettangolo del fronte: 40 m x 20 m\\n",
                                        0),
                      0u)
                << boxes[0][2];
            EXPECT_EQ(ReadAll(base + ".FOS"), stability);
            std::string error;
            const auto points = ReadPointsFile(base + ".p", error);
            ASSERT_TRUE(points) << error;
            for (const auto& [x, y] : *points) {
                EXPECT_TRUE(x >= -9999.9999 && x <= 99999.9999) << x;
                EXPECT_TRUE(y >= -9999.9999 && y <= 99999.9999) << y;
            }
            continue;
        }
        // The refusal, and the block command's request for the maps that were not made.
        ASSERT_EQ(boxes.size(), 2u) << log_;
        EXPECT_EQ(boxes[1][2].rfind("Occorre eseguire il calcolo delle mappe delle tracce", 0), 0u) << log_;
        const std::string& told = boxes[0][2];
        EXPECT_EQ(told.rfind("Il calcolo delle mappe reali non \xC3\xA8 stato eseguito", 0), 0u) << told;
        EXPECT_NE(told.find(base + ".ril (riga "), std::string::npos) << told;
        EXPECT_NE(told.find("\" " + *c.reason + ")"), std::string::npos) << told;
        if (c.reason == &startReason) {
            // The first record whose start lies beyond, and its first coordinate beyond, as written.
            const auto beyond = [](const std::string& v) {
                const double value = *ParseNumber(v);
                return value < -9999.9999 || value > 99999.9999;
            };
            std::size_t record = 0;
            while (record < starts.size() && !beyond(starts[record].first) && !beyond(starts[record].second))
                ++record;
            ASSERT_LT(record, starts.size());
            const std::string& value = beyond(starts[record].first) ? starts[record].first : starts[record].second;
            EXPECT_NE(told.find("(riga " + std::to_string(record + 10) + ": \""), std::string::npos) << told;
            const auto at = told.find(": \"", told.find("(riga ")) + 3;
            EXPECT_EQ(ParseNumber(told.substr(at, told.find('"', at) - at)), ParseNumber(value)) << told;
        }
        for (const char* ext : {".tri", ".tro", ".p", ".mr", ".cvx", ".FOS"})
            EXPECT_FALSE(fs::exists(base + ext)) << ext;
    }
}

// One trace of the example's survey moved off the face, as a typing slip in its start would: the
// warning names its survey row and its start, and the maps are made with it.
TEST_F(Chain, ATraceOffTheFaceIsNamedByItsSurveyRow) {
    std::istringstream in(ReadAll(base_ + ".ril"));
    std::string out;
    int line = 0;
    for (std::string text; std::getline(in, text);) {
        text = text.substr(0, text.find('\r'));
        // Record 2 of the survey, X 11.24 typed as 511.24.
        if (++line == 11) {
            const auto x = text.find(" 11.24 ");
            ASSERT_NE(x, std::string::npos) << text;
            text.replace(x + 1, 5, "511.24");
        }
        out += text + "\r\n";
    }
    testing_support::WriteAll(base_ + ".ril", out);
    ASSERT_EQ(Run("CalcoliMappeReali\nOK\nclose\nfine\n"), 0) << log_;
    const auto boxes = folder_.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << log_;
    EXPECT_EQ(boxes[0][2].rfind("Tracce fuori del rettangolo del fronte: 1 / ", 0), 0u) << boxes[0][2];
    EXPECT_NE(boxes[0][2].find("\\nRiga del rilievo 2: X = 511.24 m, Y = 13.29 m\\nRettangolo del fronte: 40 m x "
                               "20 m\\n"),
              std::string::npos)
        << boxes[0][2];
    EXPECT_TRUE(fs::exists(base_ + ".mr"));
}

} // namespace
} // namespace orvelt::e2e
