// The whole chain from the main window on the sloping face of examples/pendio (60 degrees towards
// 135), made as a user would: families by famgen's clustering, the removable code in the
// kinematic analysis, real maps, block calculation. The block volumes of the stability report must
// equal the volumes of the convex blocks of B.cvx computed here, the blocks that the report unites
// (those that touch or overlap) taken as the union of their convex blocks.
#include "tests/e2e/chain_files.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>

namespace orvelt::e2e {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadAll;

XYZ Sub(const XYZ& a, const XYZ& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
double Dot(const XYZ& a, const XYZ& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A convex block as half-spaces: per face its outward unit normal and a point.
struct Solid {
    std::vector<std::pair<XYZ, XYZ>> planes;
    double volume = 0;
    XYZ low{1e300, 1e300, 1e300}, high{-1e300, -1e300, -1e300};

    bool Holds(const XYZ& p) const {
        for (const auto& [n, q] : planes)
            if (Dot(n, Sub(p, q)) > 1e-9)
                return false;
        return true;
    }
};

// The solid of a block given by its faces: Newell normals turned away from the vertices' mean,
// the volume as the sum of the pyramids from that mean over the faces.
Solid MakeSolid(const std::vector<std::vector<XYZ>>& faces) {
    Solid s;
    XYZ c{0, 0, 0};
    int count = 0;
    for (const auto& f : faces)
        for (const XYZ& v : f) {
            for (int k = 0; k < 3; ++k) {
                c[static_cast<std::size_t>(k)] += v[static_cast<std::size_t>(k)];
                s.low[static_cast<std::size_t>(k)] = std::min(s.low[static_cast<std::size_t>(k)], v[static_cast<std::size_t>(k)]);
                s.high[static_cast<std::size_t>(k)] = std::max(s.high[static_cast<std::size_t>(k)], v[static_cast<std::size_t>(k)]);
            }
            ++count;
        }
    for (double& x : c)
        x /= count;
    for (const auto& f : faces) {
        const XYZ n = NewellNormal(f);
        const double twiceArea = std::sqrt(Dot(n, n));
        XYZ u{n[0] / twiceArea, n[1] / twiceArea, n[2] / twiceArea};
        double height = Dot(u, Sub(f[0], c));
        if (height < 0) {
            u = {-u[0], -u[1], -u[2]};
            height = -height;
        }
        s.planes.push_back({u, f[0]});
        s.volume += twiceArea / 2 * height / 3;
    }
    return s;
}

// Volume of the union of solids: the sum of their volumes less what the overlaps count twice,
// the overlaps sampled at random in the box around them.
double UnionVolume(const std::vector<const Solid*>& solids, std::mt19937_64& random) {
    double total = 0;
    XYZ low{1e300, 1e300, 1e300}, high{-1e300, -1e300, -1e300};
    for (const Solid* s : solids) {
        total += s->volume;
        for (std::size_t k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], s->low[k]);
            high[k] = std::max(high[k], s->high[k]);
        }
    }
    if (solids.size() == 1)
        return total;
    std::uniform_real_distribution<double> u(0, 1);
    const int samples = 4000000;
    long long excess = 0;
    for (int i = 0; i < samples; ++i) {
        const XYZ p{low[0] + (high[0] - low[0]) * u(random), low[1] + (high[1] - low[1]) * u(random),
                    low[2] + (high[2] - low[2]) * u(random)};
        int in = 0;
        for (const Solid* s : solids)
            in += s->Holds(p) ? 1 : 0;
        if (in > 1)
            excess += in - 1;
    }
    const double box = (high[0] - low[0]) * (high[1] - low[1]) * (high[2] - low[2]);
    return total - box * static_cast<double>(excess) / samples;
}

TEST(SlopingFace, ChainFromTheMainWindowGivesTheVolumesOfTheConvexBlocks) {
    testing_support::ProgramFolder folder;
    folder.InstallWhere([](const fs::path& path) { return path.filename() != "language.cfg"; });
    folder.SetLanguage(1);
    const fs::path data = folder.Root() / "dati";
    fs::create_directories(data);
    const fs::path example = fs::path(ORVELT_SOURCE_DIR) / "examples" / "pendio";
    for (const char* ext : {".ril", ".tit", ".PAR"})
        fs::copy_file(example / (std::string("pendio") + ext), data / (std::string("pendio") + ext));
    const std::string base = (data / "pendio").string();
    // The shipped code, as the kinematic analysis of famgen's families finds it.
    const std::string code = ReadAll(example / "pendio.RJP").substr(0, 4);

    // Families by famgen (average linkage, three families, 30 degrees), the code, the maps with
    // their page closed, the blocks.
    const int status = folder.Run("orvelt32",
                                  "CalcoliGenerazioneFamiglie\n3\n3\nok\nok\n30\nconferma\n"
                                  "CalcoloAnalisiBlocchi\n" + code + "\nCalcoliMappeReali\nclose\nCalcoloBlocchi\nfine\n",
                                  {base});
    const std::string log = folder.Log();
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(log.find("msgbox"), std::string::npos) << log;
    // famgen's families are those shipped with the example.
    EXPECT_EQ(ReadAll(base + ".FAM"), ReadAll(example / "pendio.FAM"));
    EXPECT_EQ(ReadAll(base + ".RJP").substr(0, 4), code);

    std::string error;
    const auto faces = ReadConvexBlockFaces(base + ".cvx", error);
    ASSERT_TRUE(faces) << error;
    ASSERT_GE(faces->size(), 2u);
    const auto reported = ReadStabilityReport(base + ".FOS", error);
    ASSERT_TRUE(reported) << error;
    ASSERT_FALSE(reported->empty());

    // The report's coordinates are the wire frame's, moved so that the box around all blocks is
    // centred on the origin. Each convex block belongs to the reported block that shares a vertex.
    std::vector<Solid> solids;
    XYZ low{1e300, 1e300, 1e300}, high{-1e300, -1e300, -1e300};
    for (const auto& block : *faces) {
        solids.push_back(MakeSolid(block));
        for (std::size_t k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], solids.back().low[k]);
            high[k] = std::max(high[k], solids.back().high[k]);
        }
    }
    std::vector<std::vector<const Solid*>> members(reported->size());
    for (std::size_t b = 0; b < faces->size(); ++b) {
        int owner = -1;
        for (const auto& face : (*faces)[b])
            for (const XYZ& v : face)
                for (std::size_t r = 0; r < reported->size() && owner < 0; ++r)
                    for (const XYZ& w : (*reported)[r].vertices) {
                        bool same = true;
                        for (std::size_t c = 0; c < 3; ++c)
                            same = same && std::abs(v[c] - (low[c] + high[c]) / 2 - w[c]) < 0.0015;
                        if (same) {
                            owner = static_cast<int>(r);
                            break;
                        }
                    }
        ASSERT_GE(owner, 0) << "convex block " << b + 1 << " is not in the stability report";
        members[static_cast<std::size_t>(owner)].push_back(&solids[b]);
    }
    std::mt19937_64 random(135);
    for (std::size_t r = 0; r < reported->size(); ++r) {
        SCOPED_TRACE("reported block " + std::to_string((*reported)[r].number));
        ASSERT_FALSE(members[r].empty());
        ASSERT_TRUE((*reported)[r].volume);
        const double expected = UnionVolume(members[r], random);
        // Two decimals in the report; the sampled overlaps within half a percent.
        EXPECT_NEAR(*(*reported)[r].volume, expected, 0.006 + (members[r].size() > 1 ? 0.005 * expected : 0));
    }
}

} // namespace
} // namespace orvelt::e2e
