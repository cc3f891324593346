// Slopes and walls made as a user would make them, for the tests and benchmarks of the block chain:
// families, traces on the face, the removable codes as the kinematic analysis finds them, and the
// files that tracemap, regsplit, blkgeom and blksafe read.
#pragma once

#include "base/handover.h"
#include "base/textfile.h"
#include "engines/regsplit/regsplit_run.h"
#include "engines/tracemap/run.h"
#include "engines/tracemap/scratch.h"
#include "kinematics/kinematics_core.h"
#include "outside/feed_core.h"
#include "pages/trace_segment.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace chain_data {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180;

using P3 = std::array<double, 3>;
inline P3 Sub(const P3& a, const P3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
inline double Dot(const P3& a, const P3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline P3 Cross(const P3& a, const P3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double Norm(const P3& a) {
    return std::sqrt(Dot(a, a));
}
inline P3 Upward(double dip, double direction) {
    return {std::sin(dip * kDeg) * std::sin(direction * kDeg), std::sin(dip * kDeg) * std::cos(direction * kDeg),
            std::cos(dip * kDeg)};
}

inline std::string Num(double v) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

struct FamilyPlan {
    double dip, direction, friction, cohesion; // degrees, t/m2
};

struct DataSetPlan {
    double faceDip, faceDirection, width, height;
    std::vector<FamilyPlan> families;
    int traces;
    unsigned seed;
    double scale = 1.0; // trace lengths (1.5 to 6 m on each side of their centres) times this
};

// The files of blkgeom and blksafe beside B.cvx: face parameters, families, block-pyramid code.
inline bool WriteBlockInputs(const fs::path& folder, const DataSetPlan& plan, const std::string& code, int sliding,
                      double unitWeight, double cohesionFactor) {
    const std::string base = (folder / "B").string();
    std::vector<std::string> par{Num(unitWeight), "0", Num(plan.faceDip), Num(plan.faceDirection),
                                 Num(plan.width), Num(plan.height)};
    if (!orvelt::WriteFileAtomic(base + ".PAR", orvelt::JoinLinesCrLf(par)).ok())
        return false;
    std::vector<std::string> fam(9, "");
    fam.push_back(std::to_string(plan.families.size()));
    for (const FamilyPlan& f : plan.families) {
        const double plunge = (90 - f.dip) * kDeg, angle = (90 - f.direction) * kDeg;
        for (double v : {plunge, angle, plunge, angle, f.friction * kDeg, f.cohesion * cohesionFactor})
            fam.push_back(Num(v));
    }
    fam.push_back(std::to_string(plan.families.size()));
    return orvelt::WriteFileAtomic(base + ".FAM", orvelt::JoinLinesCrLf(fam)).ok() &&
           orvelt::WriteFileAtomic(base + ".RJP",
                                   orvelt::JoinLinesCrLf({code + "1", " " + std::to_string(sliding) + " "}))
               .ok() &&
           orvelt::WriteRunRequest(orvelt::MakeRunRequest(base, 0), folder.string()).ok();
}

// Upward family normals as the kinematic analysis takes them from the families file.
inline std::vector<orvelt::kinematics::Vec3> KinematicNormals(const DataSetPlan& plan) {
    std::vector<orvelt::kinematics::Vec3> normals;
    for (const FamilyPlan& f : plan.families)
        normals.push_back(orvelt::kinematics::PlaneNormal(
            orvelt::kinematics::FamilyFromPole((90 - f.dip) * kDeg, (90 - f.direction) * kDeg)));
    return normals;
}

// The sliding code the kinematic analysis writes for a removable code (pyramid non-empty, wholly on
// the free side of the face), none for any other.
inline std::optional<int> RemovableSlidingCode(const std::vector<orvelt::kinematics::Vec3>& normals,
                                               const std::vector<orvelt::kinematics::Direction>& table, const P3& face,
                                               const std::string& code) {
    namespace k = orvelt::kinematics;
    const auto marks = k::MarkDirectionsInPyramid(normals, k::HalfSpaceSigns(code), table);
    const auto pyramid = k::LocateJointPyramid(code, table, marks, static_cast<int>(normals.size()));
    if (pyramid.slidingCode < 0 || pyramid.status == k::PyramidStatus::Empty ||
        !k::PyramidInHalfSpace(normals, code, {face[0], face[1], face[2]}, 1))
        return std::nullopt;
    return pyramid.slidingCode;
}

// The removable codes (pyramid non-empty, wholly on the free side of the face) with the sliding
// code the kinematic analysis writes for each; every step-th pyramid is looked at.
inline std::vector<std::pair<std::string, int>> RemovableCodes(const DataSetPlan& plan, unsigned step = 1) {
    namespace k = orvelt::kinematics;
    const auto normals = KinematicNormals(plan);
    const int m = static_cast<int>(normals.size());
    const auto table = k::BuildDirectionTable(normals);
    const P3 face = Upward(plan.faceDip, plan.faceDirection);
    std::vector<std::pair<std::string, int>> codes;
    for (unsigned p = 0; p < (1u << m); p += step) {
        const std::string code = k::JointPyramidCode(p, m);
        if (const auto sliding = RemovableSlidingCode(normals, table, face, code))
            codes.push_back({code, *sliding});
    }
    return codes;
}

// The same for many families, where almost every pyramid is empty: the pyramids of random
// directions on the free side of the face.
inline std::vector<std::pair<std::string, int>> RemovableCodesOfDirections(const DataSetPlan& plan, int samples,
                                                                          std::mt19937& random) {
    namespace k = orvelt::kinematics;
    const auto normals = KinematicNormals(plan);
    const auto table = k::BuildDirectionTable(normals);
    const P3 face = Upward(plan.faceDip, plan.faceDirection);
    std::normal_distribution<double> g(0, 1);
    std::vector<std::pair<std::string, int>> codes;
    for (int i = 0; i < samples; ++i) {
        P3 d{g(random), g(random), g(random)};
        if (Dot(d, face) < 0)
            d = {-d[0], -d[1], -d[2]};
        std::string code;
        for (const auto& n : normals)
            code += d[0] * n.x + d[1] * n.y + d[2] * n.z > 0 ? '0' : '1';
        bool known = false;
        for (const auto& c : codes)
            known = known || c.first == code;
        if (known)
            continue;
        if (const auto sliding = RemovableSlidingCode(normals, table, face, code))
            codes.push_back({code, *sliding});
    }
    return codes;
}

// Cuts the stretch [t0, t1] of the line through (cx, cy) along (dx, dy) to the map's rectangle
// from (0, 0) to (width, height).
inline void CutToMap(double cx, double cy, double dx, double dy, double width, double height, double& t0,
                     double& t1) {
    const double p[2] = {cx, cy}, dd[2] = {dx, dy}, hi[2] = {width, height};
    for (int c = 0; c < 2; ++c) {
        if (std::fabs(dd[c]) < 1e-12)
            continue;
        double a = (0 - p[c]) / dd[c], b = (hi[c] - p[c]) / dd[c];
        if (a > b)
            std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    }
}

// Whether two convex blocks meet (touching included): no separating axis among the face normals
// and the products of edge directions. Faces are vertex rings, normals outward.
inline bool ConvexBlocksMeet(const std::vector<std::vector<P3>>& facesA, const std::vector<P3>& normalsA,
                             const std::vector<std::vector<P3>>& facesB, const std::vector<P3>& normalsB,
                             double tol) {
    std::vector<P3> axes = normalsA;
    axes.insert(axes.end(), normalsB.begin(), normalsB.end());
    const auto edges = [](const std::vector<std::vector<P3>>& faces) {
        std::vector<P3> e;
        for (const auto& f : faces)
            for (std::size_t i = 0; i < f.size(); ++i)
                e.push_back(Sub(f[(i + 1) % f.size()], f[i]));
        return e;
    };
    for (const P3& ea : edges(facesA))
        for (const P3& eb : edges(facesB)) {
            const P3 x = Cross(ea, eb);
            const double l = Norm(x);
            if (l > 1e-9 * Norm(ea) * Norm(eb))
                axes.push_back({x[0] / l, x[1] / l, x[2] / l});
        }
    const auto extent = [](const std::vector<std::vector<P3>>& faces, const P3& n) {
        double lo = 1e300, hi = -1e300;
        for (const auto& f : faces)
            for (const P3& v : f) {
                lo = std::min(lo, Dot(n, v));
                hi = std::max(hi, Dot(n, v));
            }
        return std::pair{lo, hi};
    };
    for (const P3& n : axes) {
        const auto [loA, hiA] = extent(facesA, n);
        const auto [loB, hiB] = extent(facesB, n);
        if (hiA < loB - tol || hiB < loA - tol)
            return false;
    }
    return true;
}

// The traces: centres at random on the face, lengths 3 to 12 m along each family's trace
// direction, cut to the face.
inline std::vector<orvelt::outside::MapTrace> MakeTraces(const DataSetPlan& plan, std::mt19937& random) {
    std::uniform_real_distribution<double> u(0, 1);
    const auto frame = orvelt::pages::MakeFaceFrame(plan.faceDip, plan.faceDirection);
    std::vector<orvelt::outside::MapTrace> traces;
    while (static_cast<int>(traces.size()) < plan.traces) {
        const int f = static_cast<int>(random() % plan.families.size());
        const FamilyPlan& fam = plan.families[static_cast<std::size_t>(f)];
        const auto d = orvelt::pages::TraceDirection(
            orvelt::pages::NormalFromDipAndDirection(fam.dip, fam.direction), frame);
        if (!d)
            continue;
        const double cx = plan.width * u(random), cy = plan.height * u(random),
                     half = (1.5 + 4.5 * u(random)) * plan.scale;
        double t0 = -half, t1 = half;
        CutToMap(cx, cy, d->dx, d->dy, plan.width, plan.height, t0, t1);
        if (t1 - t0 < 0.5 * plan.scale)
            continue;
        traces.push_back({cx + t0 * d->dx, cy + t0 * d->dy, cx + t1 * d->dx, cy + t1 * d->dy, f + 1});
    }
    return traces;
}

// regsplit's input for one code: title, families, face and code.
inline std::vector<std::string> ConvexInputLines(const DataSetPlan& plan, const std::string& code) {
    std::vector<std::string> cvi{"PROVA", std::to_string(plan.families.size()), "1"};
    for (const FamilyPlan& f : plan.families)
        cvi.push_back(Num(f.dip) + " " + Num(f.direction));
    cvi.push_back(Num(plan.faceDip) + " " + Num(plan.faceDirection));
    cvi.push_back(code + "1");
    cvi.push_back("0");
    return cvi;
}

// tracemap's input for one code.
inline orvelt::outside::TraceMapInput MapInput(const DataSetPlan& plan,
                                               const std::vector<orvelt::outside::MapTrace>& traces,
                                               const std::string& code) {
    orvelt::outside::TraceMapInput input;
    input.title = "PROVA";
    input.traces = traces;
    input.faceDip = plan.faceDip;
    input.faceDirection = plan.faceDirection;
    for (const FamilyPlan& f : plan.families)
        input.families.push_back({f.dip, f.direction});
    input.codes = {code};
    return input;
}

// tracemap and regsplit for one code: B.p, B.mr, B.cvi, then B.cvo and B.cvx (when a block forms).
inline bool PrepareConvexBlocks(const fs::path& folder, const DataSetPlan& plan,
                                const std::vector<orvelt::outside::MapTrace>& traces, const std::string& code) {
    orvelt::tracemap::MemoryScratch scratch;
    const auto maps =
        orvelt::tracemap::RunTracemap(orvelt::outside::TraceMapInputLines(MapInput(plan, traces, code)), scratch);
    const std::string base = (folder / "B").string();
    const std::vector<std::string> cvi = ConvexInputLines(plan, code);
    if (!orvelt::WriteFileAtomic(base + ".p", orvelt::JoinLinesCrLf(maps.points)).ok() ||
        !orvelt::WriteFileAtomic(base + ".mr", orvelt::JoinLinesCrLf(maps.regions)).ok() ||
        !orvelt::WriteFileAtomic(base + ".cvi", orvelt::JoinLinesCrLf(cvi)).ok())
        return false;
    std::error_code ignored;
    fs::remove(base + ".cvx", ignored);
    orvelt::regsplit::RunRegionSplit({base + ".cvi", base + ".cvo", base + ".cvx", base + ".p", base + ".mr"});
    return true;
}

inline const std::vector<DataSetPlan>& DataSets() {
    static const std::vector<DataSetPlan> sets{
        // The textbook slope: 40 degrees towards 030, a family dipping 30 towards 040.
        {40, 30, 40, 20, {{30, 40, 32, 0.5}, {80, 300, 30, 0}, {70, 130, 34, 1.0}}, 200, 1},
        {90, 0, 30, 15, {{35, 350, 30, 0}, {80, 80, 32, 0.5}, {75, 280, 34, 0}, {60, 170, 28, 1.0}}, 250, 2},
        {60, 135, 30, 15, {{35, 150, 33, 0.2}, {80, 60, 31, 0.8}, {75, 230, 35, 1.0}}, 150, 3},
        {75, 250, 50, 20,
         {{40, 240, 30, 0}, {85, 170, 32, 0}, {70, 330, 34, 0.5}, {55, 80, 29, 0}, {20, 200, 35, 0.3}}, 300, 4},
        {85, 320, 25, 12,
         {{30, 300, 30, 0}, {80, 40, 32, 0.4}, {65, 220, 33, 0}, {50, 10, 28, 0}, {75, 120, 34, 0},
          {88, 270, 31, 0.2}},
         250, 5},
        {50, 200, 60, 25,
         {{25, 190, 31, 0}, {80, 110, 33, 0.5}, {70, 290, 30, 0}, {45, 240, 32, 0}, {60, 150, 34, 0.3},
          {85, 20, 29, 0}, {35, 260, 30, 0}, {75, 60, 33, 0}},
         300, 6},
        // A slope facing east with four families and one facing north-west with three.
        {70, 90, 35, 15, {{35, 100, 30, 0.3}, {80, 10, 32, 0}, {75, 190, 34, 0.5}, {55, 300, 30, 0}}, 200, 7},
        {45, 300, 40, 20, {{25, 310, 31, 0.2}, {85, 220, 33, 0}, {70, 40, 30, 0}}, 180, 8},
    };
    return sets;
}

} // namespace chain_data
