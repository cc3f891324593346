// A sweep of the whole block chain on random data sets, run by hand (not by CTest):
//   chain_sweep [seed] [maps] [folder] [first map]
//   chain_sweep --blocks folder (blkgeom and blksafe there; status 0 when a surface does not close)
// Faces of any attitude (roofs to walls), 2 to 20 families (pairs a small angle apart, families
// nearly parallel to the face, lines carrying traces of two families), hundreds of traces, faces
// from a centimetre to a kilometre, traces cut at the map's edges or crossing them. Each code goes
// through tracemap, regsplit, blkgeom and blksafe; the checks use no polygon library, all exact
// by slabs: regions covered by their pieces and no piece outside, a defined volume, factor and bolt
// forces for every report block, and per family the faces of B.FOR against the union's faces on its
// planes (union_planes.h: faces of blocks on one side only, less the sections of blocks crossing
// the plane) within the corners' precision; the volume of each connected part of the union, from
// its faces on the planes of the families and of the excavation face, against the report's, which
// shows two decimals. Every fault found is printed with the folder that holds its files
// (SWEEP_DETAIL prints the planes of a family whose faces differ, SWEEP_BLOCKS compares each convex
// block's volume by its faces and by its half-spaces). A region whose uncovered area is within the
// allowance but holds a disc wider than two coordinate steps free of every side is a fault too
// (SWEEP_NEAR prints the region's corners and the pieces around that disc, and the uncovered area
// and width on a 10 µm grid there). SWEEP_KEEP_NOTES keeps also the folders where the report's
// blocks and the union's parts differ in number.
#include "blocks/blkgeom/blkgeom_core.h"
#include "blocks/blksafe/blksafe.h"
#include "blocks/blksafe/tests/chain_datasets.h"
#include "blocks/blksafe/tests/halfspace_blocks.h"
#include "blocks/blksafe/tests/report_reader.h"
#include "blocks/blksafe/tests/union_planes.h"
#include "engines/regsplit/regsplit_run.h"
#include "engines/regsplit/tests/map_files.h"

#include "base/textfile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace chain_data;
namespace fs = std::filesystem;

using union_planes::Cut;
using union_planes::Length;
using union_planes::Merge;
using union_planes::Q2;

// Length of a \ b, both merged.
double Minus(const std::vector<std::pair<double, double>>& a, const std::vector<std::pair<double, double>>& b) {
    double l = 0;
    for (const auto& s : a) {
        double covered = 0;
        for (const auto& t : b)
            covered += std::max(0.0, std::min(s.second, t.second) - std::max(s.first, t.first));
        l += (s.second - s.first) - covered;
    }
    return l;
}

// The middle of the longest single stretch of a \ b (both merged) and its length.
std::pair<double, double> LongestGap(const std::vector<std::pair<double, double>>& a,
                                     const std::vector<std::pair<double, double>>& b) {
    std::pair<double, double> best{0, 0};
    const auto consider = [&](double from, double to) {
        if (to - from > best.second)
            best = {(from + to) / 2, to - from};
    };
    for (const auto& s : a) {
        double from = s.first;
        for (const auto& t : b) {
            if (t.second <= from || t.first >= s.second)
                continue;
            consider(from, t.first);
            from = std::max(from, t.second);
        }
        consider(from, s.second);
    }
    return best;
}

double DistanceToSide(Q2 p, Q2 a, Q2 b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// widest: the diameter of the largest disc found free of every side around a point left uncovered
// (a lower bound of the widest uncovered part's inscribed disc).
struct Cover {
    double uncovered = 0, outside = 0, region = 0, widest = 0;
    Q2 widestAt{0, 0};
};

// The widest disc is looked for on `samples` lines evenly across each slab (its middle when 1).
Cover CompareCover(const std::vector<Q2>& region, const std::vector<std::vector<Q2>>& pieces, int samples = 1) {
    std::vector<const std::vector<Q2>*> all{&region};
    for (const auto& p : pieces)
        all.push_back(&p);
    std::vector<double> xs;
    for (const auto* p : all)
        for (const Q2& q : *p)
            xs.push_back(q.x);
    // Crossings of every pair of sides.
    std::vector<std::pair<Q2, Q2>> sides;
    for (const auto* p : all)
        for (std::size_t i = 0; i < p->size(); ++i)
            sides.push_back({(*p)[i], (*p)[(i + 1) % p->size()]});
    union_planes::AddCrossings(sides, xs);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    Cover c;
    for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
        const double w = xs[k + 1] - xs[k];
        if (w <= 0)
            continue;
        const double x = (xs[k] + xs[k + 1]) / 2;
        const auto r = Merge(Cut(region, x));
        std::vector<std::pair<double, double>> u;
        for (const auto& p : pieces)
            for (const auto& s : Cut(p, x))
                u.push_back(s);
        const auto m = Merge(u);
        c.region += w * Length(r);
        c.uncovered += w * Minus(r, m);
        c.outside += w * Minus(m, r);
        for (int s = 0; s < samples; ++s) {
            const double xs1 = samples == 1 ? x : xs[k] + w * (s + 0.5) / samples;
            std::vector<std::pair<double, double>> r1 = r, m1 = m;
            if (samples != 1) {
                r1 = Merge(Cut(region, xs1));
                std::vector<std::pair<double, double>> u1;
                for (const auto& p : pieces)
                    for (const auto& sp : Cut(p, xs1))
                        u1.push_back(sp);
                m1 = Merge(u1);
            }
            const auto [y, gap] = LongestGap(r1, m1);
            if (gap > 2 * c.widest) {
                double d = std::numeric_limits<double>::max();
                for (const auto& sd : sides)
                    d = std::min(d, DistanceToSide({xs1, y}, sd.first, sd.second));
                if (2 * d > c.widest)
                    c.widest = 2 * d, c.widestAt = {xs1, y};
            }
        }
    }
    return c;
}

double Perimeter(const std::vector<Q2>& r) {
    double p = 0;
    for (std::size_t i = 0; i < r.size(); ++i)
        p += std::hypot(r[(i + 1) % r.size()].x - r[i].x, r[(i + 1) % r.size()].y - r[i].y);
    return p;
}

// ---- convex blocks of B.cvx ----------------------------------------------------------------

using union_planes::Block;
using union_planes::MakeBlock;

double BlockSize(const Block& b) {
    return Norm(Sub(b.high, b.low));
}

// B.cvx: per region a count, then per block its face count and per face its vertex count and
// vertices; a group ends with the record holding -1000000.
std::vector<Block> ReadBlocks(const std::string& path) {
    std::vector<std::string> lines;
    if (!orvelt::ReadTextLines(path, lines).ok())
        return {};
    std::vector<std::vector<double>> rows;
    for (const auto& l : lines) {
        std::istringstream in(l);
        std::vector<double> row;
        double v;
        while (in >> v)
            row.push_back(v);
        if (!row.empty())
            rows.push_back(row);
    }
    std::vector<Block> blocks;
    std::size_t at = 0;
    while (at < rows.size()) {
        const int expected = static_cast<int>(rows[at++][0]);
        for (int b = 0; b < expected && at < rows.size(); ++b) {
            if (rows[at][0] <= -999999)
                break;
            const int nf = static_cast<int>(rows[at++][0]);
            std::vector<std::vector<P3>> faces(static_cast<std::size_t>(nf));
            for (auto& f : faces) {
                const int nv = static_cast<int>(rows[at++][0]);
                for (int v = 0; v < nv; ++v, ++at)
                    f.push_back({rows[at][0], rows[at][1], rows[at][2]});
            }
            blocks.push_back(MakeBlock(std::move(faces)));
        }
        if (at < rows.size() && rows[at][0] <= -999999)
            ++at;
    }
    return blocks;
}

bool Meet(const Block& a, const Block& b, double tol) {
    return ConvexBlocksMeet(a.faces, a.normals, b.faces, b.normals, tol);
}

// ---- B.FOR ---------------------------------------------------------------------------------

struct ForRecord {
    int family = 0;
    double area = 0;
    std::vector<P3> vertices;
};

std::vector<ForRecord> ReadFor(const std::string& path) {
    std::vector<std::string> lines;
    std::vector<ForRecord> out;
    if (!orvelt::ReadTextLines(path, lines).ok())
        return out;
    std::size_t at = 0;
    while (at + 2 < lines.size()) {
        ForRecord r;
        const int nv = std::stoi(lines[at]);
        r.family = std::stoi(lines[at + 1]);
        r.area = std::stod(lines[at + 2]);
        at += 3;
        for (int k = 0; k < nv && at < lines.size(); ++k, ++at) {
            std::istringstream in(lines[at]);
            P3 p{};
            in >> p[0] >> p[1] >> p[2];
            r.vertices.push_back(p);
        }
        out.push_back(r);
    }
    return out;
}

// Half the sum of the cross products of a closed polygon's corners: its vector area.
P3 VectorArea3(const std::vector<P3>& v) {
    P3 s{0, 0, 0};
    for (std::size_t i = 0; i + 1 < v.size(); ++i) {
        const P3 x = Cross(v[i], v[i + 1]);
        s = {s[0] + x[0] / 2, s[1] + x[1] / 2, s[2] + x[2] / 2};
    }
    return s;
}

double PolygonArea3(const std::vector<P3>& v) {
    return Norm(VectorArea3(v));
}

// The area of a closed polygon seen along the unit vector n.
double VectorArea3(const std::vector<P3>& v, const P3& n) {
    return Dot(VectorArea3(v), n);
}

// ---- random data sets ----------------------------------------------------------------------

P3 Rotate(const P3& n, const P3& axis, double angle) {
    const P3 c = Cross(axis, n);
    const double d = Dot(axis, n);
    const double cs = std::cos(angle), sn = std::sin(angle);
    return {n[0] * cs + c[0] * sn + axis[0] * d * (1 - cs), n[1] * cs + c[1] * sn + axis[1] * d * (1 - cs),
            n[2] * cs + c[2] * sn + axis[2] * d * (1 - cs)};
}

P3 Unit(P3 a) {
    const double l = Norm(a);
    return {a[0] / l, a[1] / l, a[2] / l};
}

P3 Perpendicular(const P3& n, std::mt19937& rng) {
    std::normal_distribution<double> g(0, 1);
    const P3 r{g(rng), g(rng), g(rng)};
    return Unit(Cross(n, r));
}

FamilyPlan PlanOf(P3 n, std::mt19937& rng) {
    if (n[2] < 0)
        n = {-n[0], -n[1], -n[2]};
    n = Unit(n);
    double dd = std::atan2(n[0], n[1]) / kDeg;
    if (dd < 0)
        dd += 360;
    std::uniform_real_distribution<double> u(0, 1);
    return {std::acos(std::min(1.0, n[2])) / kDeg, dd, 20 + 20 * u(rng), u(rng) < 0.5 ? 0 : 2 * u(rng)};
}

struct Made {
    DataSetPlan plan;
    std::vector<orvelt::outside::MapTrace> traces;
    std::string kinds; // what the families are, for the log
};

Made MakeDataSet(std::mt19937& rng) {
    std::uniform_real_distribution<double> u(0, 1);
    Made m;
    DataSetPlan& plan = m.plan;
    const double r = u(rng);
    plan.faceDip = r < 0.1 ? 90 : r < 0.15 ? 0 : r < 0.2 ? 89.9 + 0.1 * u(rng) : 90 * u(rng);
    plan.faceDirection = 360 * u(rng);
    const double side = std::pow(10.0, -2 + 5 * u(rng));
    plan.width = side;
    plan.height = side * (0.2 + 0.8 * u(rng));
    plan.traces = 100 + static_cast<int>(rng() % 400);
    plan.seed = 0;
    const P3 face = Upward(plan.faceDip, plan.faceDirection);
    const auto frame = orvelt::pages::MakeFaceFrame(plan.faceDip, plan.faceDirection);
    const int nf = 2 + static_cast<int>(rng() % 19);
    std::vector<P3> normals;
    std::vector<int> stepOf(static_cast<std::size_t>(nf), -1);
    while (static_cast<int>(normals.size()) < nf) {
        std::normal_distribution<double> g(0, 1);
        P3 n = Unit({g(rng), g(rng), g(rng)});
        const double kind = u(rng);
        char mark = 'r';
        if (!normals.empty() && kind < 0.2) {
            // 0.001 to 2 degrees from the family before
            const double angle = std::pow(10.0, -3 + std::log10(2000.0) * u(rng)) * kDeg;
            n = Rotate(normals.back(), Perpendicular(normals.back(), rng), angle);
            mark = 'p';
        } else if (kind < 0.3) {
            // 0.5 to 8 degrees from the face
            n = Rotate(face, Perpendicular(face, rng), (0.5 + 7.5 * u(rng)) * kDeg);
            mark = 'f';
        } else if (!normals.empty() && kind < 0.45) {
            // through the trace line of the family before
            const P3 t = Unit(Cross(normals.back(), face));
            n = Rotate(normals.back(), t, (10 + 60 * u(rng)) * kDeg);
            stepOf[normals.size()] = static_cast<int>(normals.size()) - 1;
            mark = 's';
        } else if (kind < 0.5) {
            n = {0, 0, 1}; // horizontal
            n = Rotate(n, Perpendicular(n, rng), 0.01 * u(rng) * kDeg);
            mark = 'h';
        }
        const FamilyPlan f = PlanOf(n, rng);
        if (!orvelt::pages::TraceDirection(orvelt::pages::NormalFromDipAndDirection(f.dip, f.direction), frame))
            continue;
        normals.push_back(Upward(f.dip, f.direction));
        plan.families.push_back(f);
        m.kinds += mark;
    }
    const bool cutAll = u(rng) < 0.5;
    while (static_cast<int>(m.traces.size()) < plan.traces) {
        const int f = static_cast<int>(rng() % plan.families.size());
        const FamilyPlan& fam = plan.families[static_cast<std::size_t>(f)];
        const auto d = orvelt::pages::TraceDirection(orvelt::pages::NormalFromDipAndDirection(fam.dip, fam.direction),
                                                     frame);
        const double cx = plan.width * u(rng), cy = plan.height * u(rng), half = side * (0.03 + 0.4 * u(rng));
        double t0 = -half, t1 = half;
        if (cutAll || u(rng) < 0.5)
            CutToMap(cx, cy, d->dx, d->dy, plan.width, plan.height, t0, t1);
        if (t1 - t0 < 0.01 * side)
            continue;
        m.traces.push_back({cx + t0 * d->dx, cy + t0 * d->dy, cx + t1 * d->dx, cy + t1 * d->dy, f + 1});
        // the family whose planes hold this trace line goes on along it
        for (int g = 0; g < nf; ++g)
            if (stepOf[static_cast<std::size_t>(g)] == f && u(rng) < 0.7) {
                const double more = side * (0.05 + 0.3 * u(rng));
                m.traces.push_back({cx + t1 * d->dx, cy + t1 * d->dy, cx + (t1 + more) * d->dx,
                                    cy + (t1 + more) * d->dy, g + 1});
            }
    }
    return m;
}

// ---- one code through the chain --------------------------------------------------------------

struct Totals {
    int maps = 0, codes = 0, regionCodes = 0, regions = 0, pieces = 0, convex = 0, reportBlocks = 0, unions = 0,
        faults = 0, notes = 0;
};

std::string Fmt(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.6g", v);
    return b;
}

void Fault(Totals& t, const fs::path& folder, const std::string& what) {
    ++t.faults;
    std::printf("FAULT %s: %s\n", folder.string().c_str(), what.c_str());
    std::fflush(stdout);
}

bool Contains(const std::vector<std::string>& lines, std::string_view text) {
    for (const auto& l : lines)
        if (l.find(text) != std::string::npos)
            return true;
    return false;
}

constexpr std::string_view kUncoveredLine = " Area della regione senza poligoni convessi (e senza blocchi)=";

// Returns whether the folder is worth keeping (a fault).
bool RunCode(const Made& made, const std::string& code, int sliding, const fs::path& folder, Totals& t) {
    const int before = t.faults;
    fs::create_directories(folder);
    const DataSetPlan& plan = made.plan;
    if (!PrepareConvexBlocks(folder, plan, made.traces, code))
        Fault(t, folder, "files not written");
    const std::string base = (folder / "B").string();
    ++t.codes;
    std::vector<std::string> points, regionLines, listing;
    orvelt::ReadTextLines(base + ".p", points);
    orvelt::ReadTextLines(base + ".mr", regionLines);
    orvelt::ReadTextLines(base + ".cvo", listing);
    if (regionLines.empty() || points.size() < 5)
        return false;
    std::string firstCode;
    const auto regions = regsplit_test::ReadFirstCode(regionLines, firstCode);
    if (regions.empty())
        return false;
    ++t.regionCodes;
    if (Contains(listing, "STOP") && !Contains(listing, " Trovati    0 profili di Reg. Max. ->STOP"))
        Fault(t, folder, "listing stops: " + [&] {
            for (const auto& l : listing)
                if (l.find("STOP") != std::string::npos)
                    return l;
            return std::string();
        }());
    // Coverage: the run again in memory for its pieces.
    orvelt::regsplit::RunSummary summary = orvelt::regsplit::RunRegionSplit(
        {base + ".cvi", (folder / "again.cvo").string(), (folder / "again.cvx").string(), base + ".p", base + ".mr"});
    if (summary.stopped && !Contains(listing, " Trovati    0 profili di Reg. Max. ->STOP"))
        Fault(t, folder, "run stopped");
    if (summary.skipped)
        Fault(t, folder, "regions skipped " + std::to_string(summary.skipped));
    const auto xy = regsplit_test::ReadPoints(points);
    std::vector<double> listed;
    for (const auto& l : listing)
        if (l.rfind(kUncoveredLine, 0) == 0)
            listed.push_back(std::stod(l.substr(kUncoveredLine.size())));
    std::size_t nextListed = 0;
    for (const auto& rb : summary.regions) {
        const auto fr = std::find_if(regions.begin(), regions.end(),
                                     [&](const auto& r) { return r.number == rb.regionNumber; });
        if (fr == regions.end()) {
            Fault(t, folder, "region " + std::to_string(rb.regionNumber) + " not in B.mr");
            continue;
        }
        std::vector<Q2> ring;
        for (std::size_t k = 0; k + 1 < fr->nodes.size(); ++k) {
            const auto& p = xy.at(static_cast<std::size_t>(fr->nodes[k] - 1));
            ring.push_back({p[0], p[1]});
        }
        std::vector<std::vector<Q2>> pieces;
        for (const auto& pc : rb.pieces) {
            pieces.emplace_back();
            for (const auto& v : pc)
                pieces.back().push_back({v.x, v.y});
        }
        const Cover c = CompareCover(ring, pieces);
        const double precision = 1e-4 * Perimeter(ring);
        const std::string where = "region " + std::to_string(rb.regionNumber) + " (area " + Fmt(c.region) + ", " +
                                  std::to_string(ring.size()) + " nodes, " + std::to_string(pieces.size()) + " pieces)";
        if (c.outside > precision)
            Fault(t, folder, where + ": pieces outside " + Fmt(c.outside));
        if (rb.uncovered > 0) {
            if (nextListed >= listed.size())
                Fault(t, folder, where + ": uncovered without its line");
            else if (std::fabs(listed[nextListed++] - c.uncovered) > precision)
                Fault(t, folder, where + ": listed uncovered " + Fmt(listed[nextListed - 1]) + " against " +
                                     Fmt(c.uncovered));
            // Within the area allowance the line is false only when no disc wider than two
            // coordinate steps is free either (looked for on lines a sixteenth of each slab apart).
            if (c.uncovered <= precision) {
                const Cover fine = CompareCover(ring, pieces, 16);
                if (fine.widest > 2e-4)
                    Fault(t, folder, where + ": uncovered " + Fmt(c.uncovered) + " told, with a free disc " +
                                         Fmt(fine.widest) + " m across at " + std::to_string(fine.widestAt.x) + " " +
                                         std::to_string(fine.widestAt.y));
                else
                    Fault(t, folder, where + ": false uncovered line " + Fmt(rb.uncovered));
            } else
                Fault(t, folder, where + ": uncovered " + Fmt(c.uncovered));
        } else if (c.uncovered > precision) {
            Fault(t, folder, where + ": uncovered " + Fmt(c.uncovered) + " not reported");
        } else if (c.widest > 2e-4) {
            // Below the sweep's area allowance but wider than two coordinate steps somewhere.
            Fault(t, folder, where + ": uncovered " + Fmt(c.uncovered) + " with a free disc " + Fmt(c.widest) +
                                  " m across at " + std::to_string(c.widestAt.x) + " " + std::to_string(c.widestAt.y) + " not reported");
            if (std::getenv("SWEEP_NEAR")) {
                // The region's corners and the pieces near the free disc.
                const auto near = [&](const Q2& q) { return std::hypot(q.x - c.widestAt.x, q.y - c.widestAt.y) < 0.05; };
                for (const Q2& q : ring)
                    if (near(q))
                        std::printf("  region corner %.6f %.6f\n", q.x, q.y);
                for (std::size_t k = 0; k < pieces.size(); ++k)
                    if (std::any_of(pieces[k].begin(), pieces[k].end(), near) || [&] {
                            for (std::size_t i = 0; i < pieces[k].size(); ++i)
                                if (DistanceToSide(c.widestAt, pieces[k][i], pieces[k][(i + 1) % pieces[k].size()]) < 0.01)
                                    return true;
                            return false;
                        }()) {
                        std::printf("  piece %zu:", k + 1);
                        for (const Q2& q : pieces[k])
                            std::printf(" (%.6f %.6f)", q.x, q.y);
                        std::printf("\n");
                    }
                // The uncovered cells of a 10 µm grid over 8 mm around it: count, and cells next
                // to a covered one (area and perimeter of the uncovered part there, roughly).
                const auto in = [](const std::vector<Q2>& poly, Q2 q) {
                    bool odd = false;
                    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
                        if ((poly[i].y > q.y) != (poly[j].y > q.y) &&
                            q.x < poly[j].x + (q.y - poly[j].y) / (poly[i].y - poly[j].y) * (poly[i].x - poly[j].x))
                            odd = !odd;
                    return odd;
                };
                constexpr int n = 800;
                std::vector<char> open(n * n, 0);
                for (int i = 0; i < n; ++i)
                    for (int j = 0; j < n; ++j) {
                        const Q2 q{c.widestAt.x + (i - n / 2) * 1e-5, c.widestAt.y + (j - n / 2) * 1e-5};
                        open[i * n + j] = in(ring, q) && std::none_of(pieces.begin(), pieces.end(),
                                                                        [&](const auto& pc) { return in(pc, q); });
                    }
                int cells = 0, edges = 0;
                for (int i = 1; i + 1 < n; ++i)
                    for (int j = 1; j + 1 < n; ++j)
                        if (open[i * n + j]) {
                            ++cells;
                            edges += !open[(i + 1) * n + j] + !open[(i - 1) * n + j] + !open[i * n + j + 1] + !open[i * n + j - 1];
                        }
                std::printf("  grid: %d uncovered cells (%.3g m2), %d edges, width %.3g m\n", cells, cells * 1e-10,
                            edges, edges ? 2.0 * cells * 1e-10 / (edges * 1e-5) : 0.0);
            }
        }
        ++t.regions;
        t.pieces += static_cast<int>(pieces.size());
    }
    if (sliding < 0)
        return t.faults > before;

    // blkgeom and blksafe.
    const auto blocks = ReadBlocks(base + ".cvx");
    t.convex += static_cast<int>(blocks.size());
    if (!WriteBlockInputs(folder, plan, code, sliding, 2.6, 1.0))
        Fault(t, folder, "block inputs not written");
    const auto outcome = orvelt::blkgeom::RunBlkgeom(folder.string());
    if (!outcome.ok) {
        if (!blocks.empty())
            Fault(t, folder, "blkgeom failed with " + std::to_string(blocks.size()) + " convex blocks: " + outcome.cause +
                                 " " + outcome.detail + " " + outcome.item + " " + outcome.reason);
        return t.faults > before;
    }
    if (!orvelt::blksafe::RunBlksafe(folder.string(), blksafe_test::Identity).ok) {
        Fault(t, folder, "blksafe failed");
        return true;
    }
    const auto report = blksafe_test::ReadReport(base + ".FOS");
    bool keepNotes = false; // SWEEP_KEEP_NOTES keeps the folders where the counts differ too
    // The union's connected parts: blocks that meet.
    double size = 0;
    for (const Block& b : blocks)
        size = std::max(size, BlockSize(b));
    const double tol = std::max(1e-7 * size, 2e-8);
    std::vector<int> group(blocks.size(), -1);
    std::vector<std::vector<std::size_t>> parts;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (group[i] >= 0)
            continue;
        group[i] = static_cast<int>(parts.size());
        std::vector<std::size_t> members{i};
        for (std::size_t at = 0; at < members.size(); ++at)
            for (std::size_t j = 0; j < blocks.size(); ++j)
                if (group[j] < 0 && Meet(blocks[members[at]], blocks[j], tol)) {
                    group[j] = group[i];
                    members.push_back(j);
                }
        parts.push_back(members);
    }
    if (std::getenv("SWEEP_BLOCKS"))
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            // The block's volume from its faces (divergence) against its half-spaces.
            const Block& b = blocks[i];
            P3 c{0, 0, 0};
            double count = 0;
            for (const auto& f : b.faces)
                for (const P3& v : f) {
                    c = {c[0] + v[0], c[1] + v[1], c[2] + v[2]};
                    ++count;
                }
            c = {c[0] / count, c[1] / count, c[2] / count};
            double byFaces = 0;
            for (std::size_t k = 0; k < b.faces.size(); ++k) {
                std::vector<P3> ring = b.faces[k];
                ring.push_back(ring.front());
                byFaces += PolygonArea3(ring) * (b.offsets[k] - Dot(b.normals[k], c)) / 3;
            }
            std::vector<halfspace_blocks::HalfSpace> spaces;
            for (std::size_t k = 0; k < b.normals.size(); ++k)
                spaces.push_back(halfspace_blocks::Make({b.normals[k][0], b.normals[k][1], b.normals[k][2]},
                                                        b.offsets[k] - Dot(b.normals[k], c), 0));
            const double byHalfSpaces = halfspace_blocks::Volume(spaces);
            if (std::fabs(byFaces - byHalfSpaces) > 1e-6 * byFaces)
                std::printf("  block %zu: volume by faces %g, by half-spaces %g\n", i + 1, byFaces, byHalfSpaces);
        }
    // The union's faces on the planes of the families and of the excavation face, exactly (slabs),
    // and the volume of each connected part from them.
    std::vector<P3> orientations;
    for (const FamilyPlan& f : plan.families)
        orientations.push_back(Upward(f.dip, f.direction));
    orientations.push_back(Upward(plan.faceDip, plan.faceDirection));
    P3 low{1e300, 1e300, 1e300}, high{-1e300, -1e300, -1e300};
    for (const Block& b : blocks)
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], b.low[c]);
            high[c] = std::max(high[c], b.high[c]);
        }
    const P3 centre{(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
    // Faces of one plane differ by the rounding of their corners to eight decimals; a block that
    // reaches farther across a plane (ten steps of the last decimal) crosses it.
    const double planeTol = 1e-7;
    const auto unionPlanes = [&](const std::vector<std::size_t>& members, int* unplaced) {
        std::vector<union_planes::Block> bs;
        for (std::size_t i : members)
            bs.push_back(MakeBlock(blocks[i].faces));
        return union_planes::UnionPlanes(bs, orientations, planeTol, 1e-3, unplaced);
    };
    std::vector<std::size_t> everyBlock(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i)
        everyBlock[i] = i;
    int unplaced = 0;
    const std::vector<union_planes::Plane> planes = unionPlanes(everyBlock, &unplaced);
    if (unplaced > 0)
        std::printf("note %s: %d faces of the convex blocks on no plane of a family or the face\n",
                    folder.string().c_str(), unplaced);
    std::vector<double> expected;
    for (const auto& p : parts) {
        expected.push_back(parts.size() == 1 ? union_planes::UnionVolume(planes, orientations, centre)
                                             : union_planes::UnionVolume(unionPlanes(p, nullptr), orientations, centre));
        t.unions += p.size() > 1 ? 1 : 0;
    }
    std::vector<double> shown;
    for (std::size_t b = 0; b < report.blocks.size(); ++b) {
        const auto& rb = report.blocks[b];
        ++t.reportBlocks;
        if (rb.volume == "non definito") {
            Fault(t, folder, "block " + std::to_string(b + 1) + " volume non definito");
            continue;
        }
        shown.push_back(std::stod(rb.volume));
        if (rb.factor == "non definito" || rb.bolt10 == "non definito" || rb.bolt13 == "non definito") {
            std::string note;
            for (const auto& l : report.lines)
                if ((l.rfind("Il blocco", 0) == 0 || l.rfind("I piani", 0) == 0 || l.rfind("La superficie", 0) == 0) &&
                    l.find(" " + std::to_string(b + 1)) != std::string::npos)
                    note = l;
            ++t.notes;
            std::printf("note %s block %zu: %s\n", folder.string().c_str(), b + 1, note.c_str());
            if (note.empty() || note.rfind("La superficie", 0) == 0)
                Fault(t, folder, "block " + std::to_string(b + 1) + " undefined figure: " + note);
        }
    }
    for (const auto& l : report.lines)
        if (l.rfind("La superficie del blocco non si chiude", 0) == 0 || l.find("non chiuso") != std::string::npos)
            Fault(t, folder, "report: " + l);
    if (report.blocks.size() != parts.size()) {
        // blksafe joins faces that share a corner; here blocks that meet (touching included) are
        // one part: only the totals compare.
        std::string volumes = " (report:";
        for (double v : shown)
            volumes += " " + Fmt(v);
        volumes += "; parts:";
        for (double v : expected)
            volumes += " " + Fmt(v);
        std::printf("note %s: report blocks %zu against union parts %zu%s)\n", folder.string().c_str(),
                    report.blocks.size(), parts.size(), volumes.c_str());
        keepNotes = std::getenv("SWEEP_KEEP_NOTES") != nullptr;
    }
    {
        double a = 0, b = 0;
        for (double v : shown)
            a += v;
        for (double v : expected)
            b += v;
        // The report rounds to four decimals and drops all but two; corners within their precision
        // count as one.
        const auto off = [](double shownVolume, double exact, double count) {
            return shownVolume - exact > 5e-5 * count + 1e-4 * exact || exact - shownVolume >= 0.01 * count + 1e-4 * exact;
        };
        if (off(a, b, static_cast<double>(shown.size())))
            Fault(t, folder, "volumes " + Fmt(a) + " against the unions' " + Fmt(b));
        if (report.blocks.size() == parts.size()) {
            std::vector<double> e = expected;
            std::sort(e.begin(), e.end());
            std::sort(shown.begin(), shown.end());
            if (shown.size() == e.size())
                for (std::size_t k = 0; k < e.size(); ++k)
                    if (off(shown[k], e[k], 1.0))
                        Fault(t, folder, "volume " + Fmt(shown[k]) + " against " + Fmt(e[k]));
        }
    }
    // B.FOR: each record's area that of its polygon seen along its family's normal (a sliver between
    // planes of two families a hair apart does not lie in one plane); per family the union's faces.
    const auto records = ReadFor(base + ".FOR");
    std::map<int, double> perFamily;
    for (const auto& r : records) {
        const FamilyPlan& f = plan.families[static_cast<std::size_t>(r.family - 1)];
        const double a = std::fabs(VectorArea3(r.vertices, Upward(f.dip, f.direction)));
        if (std::fabs(a - std::fabs(r.area)) > 1e-4 * a + 1e-6)
            Fault(t, folder, "B.FOR record of family " + std::to_string(r.family) + " area " + Fmt(r.area) +
                                 " against its polygon " + Fmt(a));
        perFamily[r.family] += r.area;
    }
    // Families whose planes B.cvx's eight decimals cannot tell apart are taken together.
    std::vector<int> cluster(plan.families.size(), -1);
    for (std::size_t k = 0; k < plan.families.size(); ++k) {
        if (cluster[k] >= 0)
            continue;
        cluster[k] = static_cast<int>(k);
        const P3 n = Upward(plan.families[k].dip, plan.families[k].direction);
        for (std::size_t j = k + 1; j < plan.families.size(); ++j)
            if (std::fabs(Dot(n, Upward(plan.families[j].dip, plan.families[j].direction))) > 1 - 1e-7)
                cluster[j] = static_cast<int>(k);
    }
    for (std::size_t k = 0; k < plan.families.size(); ++k) {
        if (cluster[k] != static_cast<int>(k))
            continue;
        const P3 n = Upward(plan.families[k].dip, plan.families[k].direction);
        double exposed = 0, total = 0;
        for (const union_planes::Plane& p : planes)
            if (p.orientation == k) {
                exposed += p.up + p.down;
                total += p.convex;
            }
        double got = 0;
        std::string names;
        for (std::size_t j = 0; j < plan.families.size(); ++j)
            if (cluster[j] == static_cast<int>(k)) {
                got += perFamily[static_cast<int>(j) + 1];
                names += " " + std::to_string(j + 1);
            }
        if (names.size() > 3)
            continue; // near-parallel families: faces of one taken as the other's, offsets differ
        // Corners within their precision (micrometres) count as one.
        if (std::fabs(got - exposed) > 1e-4 * total + 1e-12) {
            if (std::getenv("SWEEP_DETAIL")) {
                for (const union_planes::Plane& p : planes)
                    if (p.orientation == k)
                        std::printf("    plane %.9f: union's faces %.9g (outward up %.9g, down %.9g), convex faces %.6g\n",
                                    p.level, p.up + p.down, p.up, p.down, p.convex);
                for (const auto& r : records)
                    if (cluster[static_cast<std::size_t>(r.family - 1)] == static_cast<int>(k))
                        std::printf("    B.FOR plane %.9f: %zu vertices, area %.9g\n", Dot(r.vertices[0], n) + Dot(centre, n),
                                    r.vertices.size(), r.area);
            }
            Fault(t, folder, "family" + names + " faces in B.FOR " + Fmt(got) + " against union's " + Fmt(exposed) +
                                 " (convex faces " + Fmt(total) + ")");
        }
    }
    return t.faults > before || keepNotes;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--blocks") {
        // blkgeom and blksafe in a folder that holds temporan; 0 when a surface does not close.
        if (!orvelt::blkgeom::RunBlkgeom(argv[2]).ok || !orvelt::blksafe::RunBlksafe(argv[2], blksafe_test::Identity).ok)
            return 2;
        for (const auto& l : blksafe_test::ReadReport((fs::path(argv[2]) / "B.FOS").string()).lines)
            if (l.rfind("La superficie del blocco non si chiude", 0) == 0)
                return 0;
        return 1;
    }
    const unsigned seed = argc > 1 ? static_cast<unsigned>(std::stoul(argv[1])) : 1;
    const int maps = argc > 2 ? std::stoi(argv[2]) : 20;
    const fs::path root = argc > 3 ? fs::path(argv[3]) : fs::temp_directory_path() / "chain_sweep";
    const int first = argc > 4 ? std::stoi(argv[4]) : 0;
    Totals t;
    for (int m = first; m < first + maps; ++m) {
        std::mt19937 rng(seed * 100003u + static_cast<unsigned>(m));
        const Made made = MakeDataSet(rng);
        ++t.maps;
        std::printf("map %d: face %.3f/%.3f, %.4g x %.4g m, %zu families %s, %zu traces\n", m, made.plan.faceDip,
                    made.plan.faceDirection, made.plan.width, made.plan.height, made.plan.families.size(),
                    made.kinds.c_str(), made.traces.size());
        std::fflush(stdout);
        // Removable codes for the block chain, and random codes for the regions alone.
        auto codes = RemovableCodesOfDirections(made.plan, 200, rng);
        std::shuffle(codes.begin(), codes.end(), rng);
        codes.resize(std::min<std::size_t>(codes.size(), 2));
        for (int r = 0; r < 1; ++r) {
            std::string code;
            for (std::size_t k = 0; k < made.plan.families.size(); ++k)
                code += static_cast<char>('0' + rng() % 2);
            codes.push_back({code, -1});
        }
        for (std::size_t c = 0; c < codes.size(); ++c) {
            const fs::path folder = root / ("s" + std::to_string(seed) + "_m" + std::to_string(m) + "_c" + std::to_string(c));
            fs::remove_all(folder);
            const bool keep = RunCode(made, codes[c].first, codes[c].second, folder, t);
            if (!keep)
                fs::remove_all(folder);
        }
        std::printf("  totals: codes %d (with regions %d), regions %d, pieces %d, convex blocks %d, report blocks %d, "
                    "unions %d, notes %d, faults %d\n",
                    t.codes, t.regionCodes, t.regions, t.pieces, t.convex, t.reportBlocks, t.unions, t.notes, t.faults);
        std::fflush(stdout);
    }
    return t.faults == 0 ? 0 : 1;
}
