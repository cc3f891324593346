// The calculation chain of orvelt32 from end to end, driven by scripted menu commands on a copy of
// the example data set: kinematic analysis with a code, real maps, block calculation; then on a
// pseudo-random data set made from it. The files the chain leaves must agree with each other.
#include "tests/e2e/chain_files.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace orvelt::e2e {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadAll;

class Chain : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(data_);
        // The program folder: every program and shipped file, Italian already chosen.
        folder_.InstallWhere([](const fs::path& path) { return path.filename() != "language.cfg"; });
        folder_.SetLanguage(1);
        for (const auto& entry :
             fs::directory_iterator(fs::path(ORVELT_SOURCE_DIR) / "examples" / "galleria"))
            fs::copy_file(entry.path(), data_ / entry.path().filename());
        base_ = (data_ / "galleria").string();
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
    const std::string told = "dietro il fronte (un pendio o una parete): allora la cifra del fronte e' 1.";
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

} // namespace
} // namespace orvelt::e2e
