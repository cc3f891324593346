// The block-pyramid code dialog against the blocks the chain makes: small family sets on four faces
// (a vertical wall, a 60 degree slope, an 85 degree slope, a horizontal roof), every code typed
// into the dialog of orvelt32. A code the dialog takes gives convex blocks through the maps and
// the block calculation; a code it sends back for the face gives an infinite block by this test's
// own linear program on the pyramid and the rock's side of the face. Roofs of subvertical
// families: the free-fall block is taken and the chain gives its blocks their figures.
#include "dataset/faceparametersfile.h"
#include "dataset/familiesfile.h"
#include "dataset/surveyfile.h"
#include "kinematics/tests/roof_sets.h"
#include "tests/e2e/chain_files.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace orvelt::e2e {
namespace {

namespace fs = std::filesystem;

struct Plane {
    double dip = 0;
    double direction = 0; // clockwise from north
};

// Upward normal of a plane, x east, y north, z up.
XYZ UpwardNormal(const Plane& p) {
    const double d = p.dip * std::numbers::pi / 180, a = p.direction * std::numbers::pi / 180;
    return {std::sin(d) * std::sin(a), std::sin(d) * std::cos(a), std::cos(d)};
}

double Dot(const XYZ& a, const XYZ& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double Det(const XYZ& a, const XYZ& b, const XYZ& c) {
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
}

// Whether the cone {u : g . u >= 0 for every g} holds a direction other than 0: the linear program
// "largest |u_k| over the cone cut by the box |u_k| <= 1", solved at the vertices of that polytope
// (every vertex meets three of its planes). A cone that is only the origin has 0 as its one
// vertex; any other reaches the box, at 1.
bool ConeIsInfinite(const std::vector<XYZ>& g) {
    struct Constraint {
        XYZ a;
        double b; // a . u <= b
    };
    std::vector<Constraint> all;
    for (const XYZ& n : g)
        all.push_back({{-n[0], -n[1], -n[2]}, 0.0});
    for (int k = 0; k < 3; ++k) {
        XYZ e{0, 0, 0};
        e[static_cast<std::size_t>(k)] = 1;
        all.push_back({e, 1.0});
        e[static_cast<std::size_t>(k)] = -1;
        all.push_back({e, 1.0});
    }
    double best = 0;
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j)
            for (std::size_t k = j + 1; k < all.size(); ++k) {
                const XYZ &a = all[i].a, &b = all[j].a, &c = all[k].a;
                const double d = Det(a, b, c);
                if (std::fabs(d) < 1e-12)
                    continue;
                const XYZ r{all[i].b, all[j].b, all[k].b};
                // Cramer's rule on the rows a, b, c.
                const XYZ u{Det({r[0], a[1], a[2]}, {r[1], b[1], b[2]}, {r[2], c[1], c[2]}) / d,
                            Det({a[0], r[0], a[2]}, {b[0], r[1], b[2]}, {c[0], r[2], c[2]}) / d,
                            Det({a[0], a[1], r[0]}, {b[0], b[1], r[1]}, {c[0], c[1], r[2]}) / d};
                bool feasible = true;
                for (const Constraint& s : all)
                    feasible = feasible && Dot(s.a, u) <= s.b + 1e-9;
                if (feasible)
                    best = std::max({best, std::fabs(u[0]), std::fabs(u[1]), std::fabs(u[2])});
            }
    return best > 0.5;
}

// The half-space normals (pointing into the block) of a code: "0" the upper side of its plane,
// "1" the lower, "2" no plane; the last digit is the face's.
bool BlockIsInfinite(const std::vector<Plane>& families, const Plane& face, const std::string& code) {
    std::vector<XYZ> g;
    for (std::size_t m = 0; m < code.size(); ++m) {
        if (code[m] == '2')
            continue;
        XYZ n = UpwardNormal(m < families.size() ? families[m] : face);
        if (code[m] == '1')
            n = {-n[0], -n[1], -n[2]};
        g.push_back(n);
    }
    return ConeIsInfinite(g);
}

constexpr double kWidth = 40, kHeight = 20;

// A data set of the families and the face: 24 traces a family spread over the face, poles of the
// survey scattered a little about the family's plane, friction 30 degrees, no cohesion.
void WriteDataSet(const std::string& base, const std::vector<Plane>& families, const Plane& face, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> x(0, kWidth), y(0, kHeight), length(12, 30), scatter(-2, 2);
    dataset::SurveyFile survey;
    dataset::FamiliesFile fam;
    fam.members.resize(families.size());
    for (std::size_t f = 0; f < families.size(); ++f)
        for (int t = 0; t < 24; ++t) {
            dataset::SurveyRecord r;
            r.dip = std::clamp(families[f].dip + scatter(random), 1.0, 89.0);
            r.dipDirection = std::fmod(families[f].direction + scatter(random) + 360, 360);
            r.traceX = x(random);
            r.traceY = y(random);
            r.traceLength = length(random);
            r.friction = 30;
            survey.records.push_back(r);
            dataset::FamilyRow row;
            row.polePlunge = dataset::PlungeFromDip(r.dip);
            row.poleAngle = dataset::AngleFromDipDirection(r.dipDirection);
            fam.rows.push_back(row);
            fam.members[f].push_back(static_cast<int>(survey.records.size()));
        }
    for (std::size_t f = 0; f < families.size(); ++f) {
        fam.rows[f].familyPlunge = dataset::PlungeFromDip(families[f].dip);
        fam.rows[f].familyAngle = dataset::AngleFromDipDirection(families[f].direction);
        fam.rows[f].friction = 30 * std::numbers::pi / 180;
    }
    fam.familyCount = static_cast<int>(families.size());
    ASSERT_TRUE(dataset::WriteSurveyFile(base + ".ril", survey).ok());
    ASSERT_TRUE(dataset::WriteFamiliesFile(base + ".FAM", fam).ok());
    ASSERT_TRUE(dataset::WriteFaceParametersFile(base + ".PAR", {2.7, 0, face.dip, face.direction, kWidth, kHeight}).ok());
}

// Every code of `count` families (digits 0, 1 and 2) with face digit 0 or 1.
std::vector<std::string> AllCodes(std::size_t count) {
    std::vector<std::string> codes{""};
    for (std::size_t m = 0; m < count; ++m) {
        std::vector<std::string> longer;
        for (const std::string& c : codes)
            for (char d : {'0', '1', '2'})
                longer.push_back(c + d);
        codes = longer;
    }
    std::vector<std::string> withFace;
    for (const std::string& c : codes)
        for (char d : {'0', '1'})
            withFace.push_back(c + d);
    return withFace;
}

class CodeDialog : public ::testing::Test {
protected:
    void SetUp() override {
        folder_.InstallWhere([](const fs::path& path) { return path.filename() != "language.cfg"; });
        folder_.SetLanguage(1);
        fs::create_directories(data_);
    }

    testing_support::ProgramFolder folder_;
    const fs::path data_ = folder_.Root() / "dati";
};

// The dialog's messages that send a code back for the face.
bool ToldForTheFace(const std::string& text) {
    return text.find("attraversa il fronte") != std::string::npos ||
           text.find("con questa Block Pyramid non vi si forma alcun blocco") != std::string::npos ||
           text.find("Il fronte delimita sempre i blocchi") != std::string::npos;
}

TEST_F(CodeDialog, AcceptedCodesFormBlocksAndCodesSentBackForTheFaceAreInfinite) {
    const std::vector<std::vector<Plane>> sets{
        {{70, 200}, {55, 330}},
        {{65, 160}, {50, 280}, {35, 40}},
        {{75, 190}, {45, 300}, {60, 60}, {20, 100}},
        // Families 1 and 2 meet in a horizontal line (north-south, then along 120 degrees), an
        // edge of the pyramid below all three: under the horizontal roof it lies in the face.
        {{70, 90}, {70, 270}, {50, 0}},
        {{70, 30}, {70, 210}, {50, 300}},
    };
    const std::vector<Plane> faces{{90, 180}, {60, 170}, {85, 200}, {0, 0}};
    std::size_t formedRuns = 0, faceRefusals = 0;
    unsigned seed = 7;
    for (std::size_t s = 0; s < sets.size(); ++s)
        for (const Plane& face : faces) {
            const std::vector<Plane>& families = sets[s];
            SCOPED_TRACE("families " + std::to_string(families.size()) + ", face " + std::to_string(face.dip) + "/" +
                         std::to_string(face.direction));
            const std::string base = (data_ / ("set" + std::to_string(s) + "_" + std::to_string(int(face.dip)))).string();
            WriteDataSet(base, families, face, ++seed);

            // Every code in one run: a code taken ends the analysis (the next lines are no menu
            // commands and are skipped); one sent back is told, and the dialog is cancelled.
            const std::vector<std::string> codes = AllCodes(families.size());
            std::string answers;
            for (const std::string& code : codes)
                answers += "CalcoloAnalisiBlocchi\n" + code + "\nOK\n<cancel>\n";
            ASSERT_EQ(folder_.Run("orvelt32", answers + "fine\n", {base}), 0) << folder_.Log();
            const auto rows = folder_.Rows();
            std::vector<std::string> accepted;
            std::size_t next = 0;
            for (const std::string& code : codes) {
                while (next < rows.size() && !(rows[next][0] == "form:pyrinp" && rows[next].back() == code))
                    ++next;
                ASSERT_LT(next, rows.size()) << code;
                const bool told = next + 1 < rows.size() && rows[next + 1][0] == "msgbox";
                const bool infinite = BlockIsInfinite(families, face, code);
                if (!told) {
                    accepted.push_back(code);
                    EXPECT_FALSE(infinite) << code;
                } else if (ToldForTheFace(rows[next + 1][2])) {
                    ++faceRefusals;
                    EXPECT_TRUE(infinite) << code << ": " << rows[next + 1][2];
                    if (rows[next + 1][2].find("attraversa") != std::string::npos) {
                        std::string other = code;
                        other.back() = code.back() == '0' ? '1' : '0';
                        EXPECT_TRUE(BlockIsInfinite(families, face, other)) << code;
                    }
                } else {
                    // Sent back for no sliding direction or as no pyramid of the diagram.
                    EXPECT_EQ(code.find('2'), std::string::npos) << code << ": " << rows[next + 1][2];
                }
                ++next;
            }
            // With two families every pyramid crosses the face.
            if (families.size() == 2) {
                EXPECT_TRUE(accepted.empty());
            }

            // The region-split input reads a "2" as a "0", so the blocks of a code holding a "2"
            // are not those of its pyramid: only codes of 0 and 1 go through the chain.
            for (const std::string& code : accepted) {
                if (code.find('2') != std::string::npos)
                    continue;
                SCOPED_TRACE("code " + code);
                for (const char* ext : {".RJP", ".mr", ".cvx", ".FAC", ".FOS"})
                    fs::remove(base + ext);
                ASSERT_EQ(folder_.Run("orvelt32",
                                      "CalcoloAnalisiBlocchi\n" + code +
                                          "\nCalcoliMappeReali\nclose\nCalcoloBlocchi\nOK\nOK\nOK\nfine\n",
                                      {base}),
                          0)
                    << folder_.Log();
                std::string error;
                const auto blocks = fs::exists(base + ".cvx") ? ReadConvexBlocks(base + ".cvx", error) : std::nullopt;
                EXPECT_TRUE(blocks && !blocks->empty()) << error << folder_.Log();
                ++formedRuns;
            }
        }
    // The table reaches both ways of the dialog.
    EXPECT_GT(formedRuns, 0u);
    EXPECT_GT(faceRefusals, 0u);
}

// Roofs (a horizontal face and faces dipping 10 degrees, rock above) of three and four subvertical
// families, the pyramid holding straight down often beyond the drawn area of the diagram: the
// free-fall code (straight down lies below every dipping family, and the rock above the face
// takes face digit 0) is taken with sliding code 0, and through the maps and the block
// calculation it gives finite blocks, each with its volume and the factor of safety of a fall, 0.
TEST_F(CodeDialog, FreeFallBlockOfARoofIsTakenAndGetsItsFigures) {
    unsigned seed = 40;
    std::size_t beyond = 0;
    for (const auto& [name, table] : kinematics::testing::GeneratedRoofs()) {
        SCOPED_TRACE(name);
        std::vector<Plane> families;
        std::string code;
        for (const auto& f : table.families) {
            families.push_back({f.dip, f.dipDirection});
            code += UpwardNormal(families.back())[2] > 0 ? '1' : '0';
        }
        const Plane face{table.face.dip, table.face.dipDirection};
        code += '0';
        ASSERT_FALSE(BlockIsInfinite(families, face, code));
        // The highest edge of the pyramid below every family: beyond the drawn area when it lies
        // within about 23.8 degrees of straight down (its image beyond radius 5 sqrt(0.9)).
        double highest = -2;
        for (std::size_t i = 0; i < families.size(); ++i)
            for (std::size_t j = i + 1; j < families.size(); ++j) {
                const XYZ a = UpwardNormal(families[i]), b = UpwardNormal(families[j]);
                XYZ u{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
                const double l = std::sqrt(Dot(u, u));
                for (double way : {1.0, -1.0}) {
                    const XYZ v{way * u[0] / l, way * u[1] / l, way * u[2] / l};
                    bool inside = true;
                    for (const Plane& f : families)
                        inside = inside && Dot(UpwardNormal(f), v) < 1e-9;
                    if (inside)
                        highest = std::max(highest, v[2]);
                }
            }
        beyond += highest < (1 - 22.5) / (1 + 22.5) ? 1 : 0;

        const std::string base = (data_ / ("roof" + std::to_string(seed))).string();
        WriteDataSet(base, families, face, ++seed);
        ASSERT_EQ(folder_.Run("orvelt32",
                              "CalcoloAnalisiBlocchi\n" + code +
                                  "\nCalcoliMappeReali\nclose\nCalcoloBlocchi\nOK\nOK\nOK\nfine\n",
                              {base}),
                  0)
            << folder_.Log();
        const auto rows = folder_.Rows();
        const auto typed = std::find_if(rows.begin(), rows.end(), [&](const auto& row) {
            return row[0] == "form:pyrinp" && row.back() == code;
        });
        ASSERT_NE(typed, rows.end()) << folder_.Log();
        ASSERT_TRUE(typed + 1 == rows.end() || (*(typed + 1))[0] != "msgbox") << (*(typed + 1))[2];
        std::ifstream rjp(base + ".RJP", std::ios::binary);
        const std::string written((std::istreambuf_iterator<char>(rjp)), std::istreambuf_iterator<char>());
        EXPECT_EQ(written, code + "\r\n 0 \r\n");

        std::string error;
        const auto blocks = fs::exists(base + ".cvx") ? ReadConvexBlocks(base + ".cvx", error) : std::nullopt;
        ASSERT_TRUE(blocks && !blocks->empty()) << error << folder_.Log();
        for (const auto& block : *blocks)
            for (const XYZ& v : block)
                for (double c : v)
                    EXPECT_TRUE(std::isfinite(c) && std::fabs(c) < 10 * (kWidth + kHeight)) << c;
        const auto report = ReadStabilityReport(base + ".FOS", error);
        ASSERT_TRUE(report && !report->empty()) << error << folder_.Log();
        for (const ReportedBlock& block : *report) {
            ASSERT_TRUE(block.volume.has_value()) << block.number;
            EXPECT_GT(*block.volume, 0.0) << block.number;
            ASSERT_TRUE(block.factor.has_value()) << block.number;
            EXPECT_EQ(*block.factor, 0.0) << block.number;
        }
    }
    EXPECT_GE(beyond, 2u); // roofs whose free-fall pyramid lies beyond the drawn area
}

} // namespace
} // namespace orvelt::e2e
