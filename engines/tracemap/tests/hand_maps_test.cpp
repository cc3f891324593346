// Small trace maps worked out by hand: their points, blocks, maximum regions, areas, centroids and
// best code, checked byte for byte in the points file, the regions file and the listing records
// that the trace-map page scans.
#include "engines/tracemap/tests/test_support.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"
#include <cstdlib>
#include <filesystem>

namespace orvelt::tracemap {
namespace {

using testing::Crlf;
using testing::FixturePath;
using testing::ReadBytes;

struct HandMap {
    const char* name;
    int blocks;                    // blocks of the latest graph build
    std::vector<int> regionCounts; // regions per processed code
    const char* bestLine;          // last line of the final summary
};

class HandMapTest : public ::testing::TestWithParam<HandMap> {};

TEST_P(HandMapTest, PointsAndRegionsFilesAreExact) {
    const HandMap& c = GetParam();
    RunDetails details;
    const RunOutput out = testing::RunText(ReadBytes(FixturePath(std::string(c.name) + ".tri")), &details);
    EXPECT_EQ(Crlf(out.points), ReadBytes(FixturePath(std::string(c.name) + ".p")));
    EXPECT_EQ(Crlf(out.regions), ReadBytes(FixturePath(std::string(c.name) + ".mr")));
    EXPECT_EQ(static_cast<int>(details.blocks.size()), c.blocks);
    std::vector<int> counts;
    for (const auto& regions : details.regionsPerCode)
        counts.push_back(static_cast<int>(regions.size()));
    EXPECT_EQ(counts, c.regionCounts);
    ASSERT_GE(out.listing.size(), 4u);
    EXPECT_EQ(out.listing.back(), c.bestLine);
    EXPECT_EQ(out.listing[out.listing.size() - 3], " ----------------------------------");
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, HandMapTest,
    ::testing::Values(HandMap{"triangle_with_inner_trace", 3, {1, 1, 0}, " CORRISPONDENTE AL MAPCOD=  001"},
                      HandMap{"l_shaped_cell", 3, {1}, " CORRISPONDENTE AL MAPCOD=  01101"},
                      HandMap{"two_parts_in_one_map", 4, {2, 0, 2}, " CORRISPONDENTE AL MAPCOD=  001"},
                      HandMap{"three_traces_one_point", 2, {1}, " CORRISPONDENTE AL MAPCOD=  100"},
                      HandMap{"repeated_plane_codes", 2, {1, 0}, " CORRISPONDENTE AL MAPCOD=  330"},
                      // Two regions touching at one node, in both diagonals: each traced on its own.
                      HandMap{
                          "regions_touching_at_a_node", 5, {2, 2}, " CORRISPONDENTE AL MAPCOD=  0101011001"}),
    [](const auto& info) { return std::string(info.param.name); });

// The records the trace-map page scans, in listing order.
std::vector<std::string> ScannedRecords(const std::vector<std::string>& listing) {
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < listing.size(); ++i) {
        const std::string& line = listing[i];
        if (line.find("* JPCOD") != std::string::npos || line.find("AREA MAX") != std::string::npos) {
            kept.push_back(line);
        } else if (line.find("NUMERO DEI PUNTI FINALE") != std::string::npos) {
            const int np = std::atoi(line.substr(25, 5).c_str());
            for (int k = 0; k <= np; ++k)
                kept.push_back(listing[i + static_cast<std::size_t>(k)]);
        } else if (line.find("MAX REG. N.=") != std::string::npos) {
            kept.push_back(line);
            kept.push_back(listing[i + 1]); // " NODI:"
            const int n = std::atoi(line.substr(29, 5).c_str());
            for (int k = 0; k < (n + 15) / 16; ++k)
                kept.push_back(listing[i + 2 + static_cast<std::size_t>(k)]);
        }
    }
    return kept;
}

// Points are numbered pair by pair of the traces taken by their first end (x, then y): y = 0,
// y = 4, the diagonal, x = 0.
TEST(HandMapListing, TriangleScannedRecordsAreExact) {
    const RunOutput out = testing::RunText(ReadBytes(FixturePath("triangle_with_inner_trace.tri")));
    const std::vector<std::string> expected{
        " * JPCOD  101",
        " NUMERO DEI PUNTI FINALE=    5",
        "    1        10.0000         0.0000",
        "    2         0.0000         0.0000",
        "    3         6.0000         4.0000",
        "    4         0.0000         4.0000",
        "    5         0.0000        10.0000",
        " MAX REG. N.=    1 N.RO NODI=    4 AREA=    18.00 BX=     2.00 BY=     6.00",
        " NODI:",
        "    3    4    5    3",
        " AREA MAX. TRA LE REG. MAX. 0.18000000E+02 DEL MAPCOD=  101",
        " * JPCOD  001",
        " MAX REG. N.=    1 N.RO NODI=    6 AREA=    50.00 BX=     3.33 BY=     3.33",
        " NODI:",
        "    1    2    4    5    3    1",
        " AREA MAX. TRA LE REG. MAX. 0.50000000E+02 DEL MAPCOD=  001",
        " * JPCOD  000",
        " AREA MAX. TRA LE REG. MAX.-0.10000000E+20 DEL MAPCOD=  000",
        " * JPCOD  999",
        " AREA MAX. TRA LE REG. MAX. DEI VARI CODICI  0.50000000E+02",
    };
    EXPECT_EQ(ScannedRecords(out.listing), expected);
}

TEST(HandMapListing, TriangleGraphRecords) {
    const RunOutput out = testing::RunText(ReadBytes(FixturePath("triangle_with_inner_trace.tri")));
    auto has = [&](const std::string& line) {
        return std::find(out.listing.begin(), out.listing.end(), line) != out.listing.end();
    };
    // Two bounded blocks (the trapezoid counter-clockwise, the small triangle) and the outer ring.
    EXPECT_TRUE(has("BLOCCO N.    1 TIPO    1 N. NODI    5"));
    EXPECT_TRUE(has("    1    3    4    2    1"));
    EXPECT_TRUE(has("BLOCCO N.    2 TIPO   -1 N. NODI    6"));
    EXPECT_TRUE(has("    1    2    4    5    3    1"));
    EXPECT_TRUE(has("BLOCCO N.    3 TIPO    1 N. NODI    4"));
    EXPECT_TRUE(has("    3    5    4    3"));
    EXPECT_TRUE(has(" TROVATI     3 BLOCCHI"));
    EXPECT_TRUE(has(" # elem.=1 in MI(l,maxp)=   12"));
    EXPECT_TRUE(has(" TROVATI    5 PUNTI DI INTERSEZIONE"));
    EXPECT_TRUE(has("    4     -1.0000      4.0000           8.0000      4.0000    2"));
    EXPECT_TRUE(has(" PARETE DI RILEVAMENTO: DIP=   90.00 DIPDIR=    0.00"));
    EXPECT_TRUE(has(" SET DI DISC. N.    3 DIP=   30.00 DIPDIR=  200.00"));
    EXPECT_TRUE(has(" N. FAMIGLIE DI FRATTURE=  3 MAPCODE=101"));
    EXPECT_EQ(out.listing[0], " ** ANALISI N.    1 N. ANALISI (LETTA)    1");
    EXPECT_EQ(out.listing[1], std::string("TRIANGOLO CON TRACCIA INTERNA").append(51, ' '));
    // The second and third codes reuse the build: one point list, one block list.
    EXPECT_EQ(std::count(out.listing.begin(), out.listing.end(), " NUMERO DEI PUNTI FINALE=    5"), 1);
    EXPECT_EQ(std::count(out.listing.begin(), out.listing.end(), " TROVATI     3 BLOCCHI"), 1);
    EXPECT_TRUE(out.console.empty());
}

TEST(HandMapListing, TwoPiecesRemovedTracesAndRebuilds) {
    const RunOutput out = testing::RunText(ReadBytes(FixturePath("two_parts_in_one_map.tri")));
    const auto& l = out.listing;
    // The isolated trace 7, then all five traces of the code without family 2.
    std::vector<std::size_t> removedAt;
    for (std::size_t i = 0; i < l.size(); ++i)
        if (l[i].rfind(" Rimosse=", 0) == 0)
            removedAt.push_back(i);
    ASSERT_EQ(removedAt.size(), 3u);
    EXPECT_EQ(l[removedAt[0]], " Rimosse=    1 tracce con nomi");
    EXPECT_EQ(l[removedAt[0] + 1], "   7");
    EXPECT_EQ(l[removedAt[1]], " Rimosse=    5 tracce con nomi");
    EXPECT_EQ(l[removedAt[1] + 1], "   1   2   3   4   5");
    EXPECT_EQ(l[removedAt[2] + 1], "   7");
    // A point list for every build: the first code, the code with a 2 and the rebuild after it,
    // whose regions name the points of its own list.
    EXPECT_EQ(std::count(l.begin(), l.end(), " NUMERO DEI PUNTI FINALE=    6"), 2);
    EXPECT_EQ(std::count(l.begin(), l.end(), " NUMERO DEI PUNTI FINALE=    0"), 1);
    EXPECT_EQ(std::count(l.begin(), l.end(), " TROVATI    2 PUNTI DI INTERSEZIONE"), 1);
    EXPECT_EQ(std::count(l.begin(), l.end(), " TROVATI     4 BLOCCHI"), 2);
    EXPECT_EQ(std::count(l.begin(), l.end(), " TROVATI     0 BLOCCHI"), 1);
    // Region numbers run on from the first triangle to the second.
    EXPECT_EQ(std::count(l.begin(), l.end(),
                         " MAX REG. N.=    2 N.RO NODI=    4 AREA=     8.00 BX=    21.33 BY=     1.33"),
              2);
}

TEST(HandMapListing, RepeatedPlaneNoticeAndFirstCountedCode) {
    const RunOutput out = testing::RunText(ReadBytes(FixturePath("repeated_plane_codes.tri")));
    const std::string notice = " CODICE CON + DI 2 PIANI RIPETUTI --> CAMBIA COD.333";
    ASSERT_EQ(out.console, std::vector<std::string>{notice});
    const auto& l = out.listing;
    const auto at = std::find(l.begin(), l.end(), notice);
    ASSERT_NE(at, l.end());
    EXPECT_EQ(*(at - 1), " * MAPCOD  333");
    // What to do, then the next code: no L10 for the skipped code.
    EXPECT_EQ(*(at + 1),
              " tracemap: al massimo 2 famiglie con cifra 3 in un codice; codice saltato, cambiarlo e "
              "ripetere il calcolo");
    EXPECT_EQ(*(at + 2), " * JPCOD  330");
    // The first counted code prints its points.
    EXPECT_EQ(std::count(l.begin(), l.end(), " NUMERO DEI PUNTI FINALE=    4"), 1);
    EXPECT_EQ(std::count(l.begin(), l.end(), " N. FAMIGLIE DI FRATTURE=  3 MAPCODE=333"), 0);
}

// The program itself: orvname in the current folder, the files it leaves, scratch files gone.
TEST(TracemapProgram, WritesTheThreeFilesOfOrvname) {
    namespace fs = std::filesystem;
    const fs::path folder = orvelt::testing_support::MakeUniqueTempFolder("orvelt_tracemap_program_test");
    fs::remove_all(folder);
    fs::create_directories(folder / "data");
    fs::copy_file(FixturePath("l_shaped_cell.tri"), folder / "data" / "CELL.TRI");
    // The list names the input in another letter case; the outputs are written as named.
    ASSERT_TRUE(
        WriteTextLines((folder / "orvname").string(),
                       {(folder / "data" / "cell.tri").string(), (folder / "data" / "cell.tro").string(),
                        (folder / "data" / "cell.p").string(), (folder / "data" / "cell.mr").string()})
            .ok());
    // The scratch files go to the system's temporary folder: a private one here, so that other
    // runs at the same time cannot change the count.
    const fs::path scratch = folder / "tmp";
    fs::create_directories(scratch);
    auto scratchFiles = [&scratch] {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(scratch))
            if (entry.path().filename().string().rfind("tracemap-", 0) == 0)
                ++count;
        return count;
    };
    const std::string command = "cd \"" + folder.string() + "\" && TMPDIR=\"" + scratch.string() + "\" \"" +
                                std::string(ORVELT_BIN_DIR) + "/tracemap\" > stdout.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(scratchFiles(), 0) << "the scratch files are removed at the end";
    EXPECT_EQ(ReadBytes((folder / "data" / "cell.p").string()), ReadBytes(FixturePath("l_shaped_cell.p")));
    EXPECT_EQ(ReadBytes((folder / "data" / "cell.mr").string()), ReadBytes(FixturePath("l_shaped_cell.mr")));
    const std::string listing = ReadBytes((folder / "data" / "cell.tro").string());
    EXPECT_NE(listing.find(" AREA MAX. TRA LE REG. MAX. 0.75000000E+02 DEL MAPCOD=  01101\r\n"),
              std::string::npos);
    EXPECT_NE(listing.find(" MAX REG. N.=    1 N.RO NODI=    7 AREA=    75.00 BX=     5.83 BY=     4.17\r\n"),
              std::string::npos);
    fs::remove_all(folder);
}

TEST(FileScratch, TracesAndGraphReadBackExactly) {
    const std::vector<Trace> traces{{0.1, -2.5e-7, 1e6 / 3, 4, 2}, {1, 2, 3, 4, 20}};
    NodeGraph graph;
    graph.rows = {{{2, 1}, {3, -1}}, {}, {{1, 0}}};
    std::string tracePath, graphPath;
    {
        FileScratch scratch = FileScratch::InTemporaryFolder();
        tracePath = scratch.tracePath();
        graphPath = scratch.graphPath();
        ASSERT_TRUE(scratch.SaveTraces(traces));
        ASSERT_TRUE(scratch.SaveGraph(graph));
        auto t = scratch.LoadTraces();
        ASSERT_TRUE(t);
        ASSERT_EQ(t->size(), 2u);
        EXPECT_EQ((*t)[0].y1, -2.5e-7);
        EXPECT_EQ((*t)[0].x2, 1e6 / 3);
        EXPECT_EQ((*t)[1].iplan, 20);
        auto g = scratch.LoadGraph();
        ASSERT_TRUE(g);
        ASSERT_EQ(g->rows.size(), 3u);
        EXPECT_EQ(g->rows[0][1].state, -1);
        EXPECT_TRUE(g->rows[1].empty());
        EXPECT_EQ(g->rows[2][0].neighbour, 1);
    }
    EXPECT_FALSE(FileExists(tracePath));
    EXPECT_FALSE(FileExists(graphPath));
}

// A damaged trace store: a plane number that is no int (or no whole number) is no trace list, and
// the run stops on it rather than converting it.
TEST(FileScratch, PlaneNumbersThatAreNoIntAreRefused) {
    FileScratch scratch = FileScratch::InTemporaryFolder();
    for (const char* plane : {"1e10", "-1e10", "2147483648", "1E308", "2.5", "nan"}) {
        SCOPED_TRACE(plane);
        ASSERT_TRUE(WriteFileAtomic(scratch.tracePath(), "1\r\n0 0 1 1 " + std::string(plane) + "\r\n").ok());
        EXPECT_FALSE(scratch.LoadTraces());
    }
    ASSERT_TRUE(WriteFileAtomic(scratch.tracePath(), "1\r0 0 1 1 2147483647\r").ok()); // CR-only ends too
    const auto traces = scratch.LoadTraces();
    ASSERT_TRUE(traces);
    EXPECT_EQ(traces->at(0).iplan, 2147483647);
}

TEST(TracemapProgram, EmptyInputLeavesThreeEmptyFiles) {
    namespace fs = std::filesystem;
    const fs::path folder = orvelt::testing_support::MakeUniqueTempFolder("orvelt_tracemap_empty_test");
    fs::remove_all(folder);
    fs::create_directories(folder);
    ASSERT_TRUE(WriteFileAtomic((folder / "e.tri").string(), "").ok());
    ASSERT_TRUE(
        WriteTextLines((folder / "orvname").string(), {"e.tri", "e.tro", "e.p", "e.mr", "extra line"}).ok());
    const std::string command =
        "cd \"" + folder.string() + "\" && \"" + std::string(ORVELT_BIN_DIR) + "/tracemap\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* name : {"e.tro", "e.p", "e.mr"}) {
        EXPECT_TRUE(fs::exists(folder / name)) << name;
        EXPECT_EQ(ReadBytes((folder / name).string()), "") << name;
    }
    fs::remove_all(folder);
}

TEST(TracemapProgram, MissingOrvnameWritesNothing) {
    namespace fs = std::filesystem;
    const fs::path folder = orvelt::testing_support::MakeUniqueTempFolder("orvelt_tracemap_noname_test");
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string command =
        "cd \"" + folder.string() + "\" && \"" + std::string(ORVELT_BIN_DIR) + "/tracemap\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(fs::is_empty(folder));
    fs::remove_all(folder);
}

} // namespace
} // namespace orvelt::tracemap
