// Slopes and walls made here as a user would make them (3 to 8 families, hundreds of traces, several
// removable codes each) through the whole block chain: tracemap, regsplit, blkgeom and blksafe. The
// stability report is checked against geometry written here from the convex blocks of B.cvx: its
// blocks are the connected pieces of their union, each volume is the union's volume (horizontal
// slices, exact areas of the union of the convex sections, integrated exactly between the heights
// where the slices change shape), and a single convex block sliding on one plane has the factor of
// safety of the plane-failure formula. Scaled copies of the unions give the same figures.
#include "blocks/blkgeom/blkgeom_core.h"
#include "blocks/blksafe/blksafe.h"
#include "blocks/blksafe/tests/chain_datasets.h"
#include "blocks/blksafe/tests/report_reader.h"
#include "engines/regsplit/regsplit_run.h"
#include "engines/tracemap/run.h"
#include "engines/tracemap/scratch.h"
#include "kinematics/kinematics_core.h"
#include "outside/feed_core.h"
#include "pages/trace_segment.h"
#include "pages/tracemap_page.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_folder.h"

#include "base/handover.h"
#include "base/numbers.h"
#include "base/textfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <map>
#include <random>
#include <sstream>

namespace {

using namespace blksafe_test;
using namespace chain_data;

// ---- convex blocks of B.cvx and their union ---------------------------------------------------

struct Solid {
    std::vector<std::vector<P3>> faces; // vertex rings
    std::vector<P3> normals;            // outward, unit
    std::vector<double> offsets;        // n . p <= offset inside
    std::vector<double> areas;
    std::vector<std::pair<P3, P3>> edges;
    P3 low{1e300, 1e300, 1e300}, high{-1e300, -1e300, -1e300};
    double volume = 0;
};

Solid MakeSolid(std::vector<std::vector<P3>> faces) {
    Solid s;
    P3 c{0, 0, 0};
    double count = 0;
    for (const auto& f : faces)
        for (const P3& v : f) {
            for (std::size_t k = 0; k < 3; ++k) {
                c[k] += v[k];
                s.low[k] = std::min(s.low[k], v[k]);
                s.high[k] = std::max(s.high[k], v[k]);
            }
            ++count;
        }
    for (double& x : c)
        x /= count;
    for (const auto& f : faces) {
        P3 n{0, 0, 0};
        for (std::size_t i = 0; i < f.size(); ++i) {
            const P3 a = Sub(f[i], c), b = Sub(f[(i + 1) % f.size()], c);
            const P3 x = Cross(a, b);
            n = {n[0] + x[0], n[1] + x[1], n[2] + x[2]};
        }
        const double twice = Norm(n);
        P3 u{n[0] / twice, n[1] / twice, n[2] / twice};
        double h = Dot(u, Sub(f[0], c));
        if (h < 0) {
            u = {-u[0], -u[1], -u[2]};
            h = -h;
        }
        s.normals.push_back(u);
        s.offsets.push_back(Dot(u, f[0]));
        s.areas.push_back(twice / 2);
        s.volume += twice / 2 * h / 3;
        for (std::size_t i = 0; i < f.size(); ++i)
            s.edges.push_back({f[i], f[(i + 1) % f.size()]});
    }
    s.faces = std::move(faces);
    return s;
}

double Size(const Solid& s) {
    return Norm(Sub(s.high, s.low));
}

// B.cvx: groups of blocks, each face its vertex count and vertices (three 15-column fields, or
// numbers separated by blanks), each group closed by its end record.
std::vector<Solid> ReadSolids(const std::string& path) {
    std::vector<std::string> lines;
    EXPECT_TRUE(orvelt::ReadTextLines(path, lines).ok());
    std::vector<Solid> solids;
    std::size_t at = 0;
    const auto next = [&]() -> std::string {
        while (at < lines.size() && lines[at].find_first_not_of(" \r") == std::string::npos)
            ++at;
        return at < lines.size() ? lines[at++] : std::string();
    };
    while (true) {
        const std::string head = next();
        if (head.empty())
            break;
        const int expected = std::stoi(head);
        for (int b = 0; b < expected; ++b) {
            const std::string s = next();
            if (s.find("-1000000") != std::string::npos)
                break;
            std::vector<std::vector<P3>> faces(static_cast<std::size_t>(std::stoi(s)));
            for (auto& face : faces) {
                const int n = std::stoi(next());
                for (int v = 0; v < n; ++v) {
                    const std::string line = next();
                    P3 p{};
                    bool fields = line.size() == 45;
                    for (std::size_t k = 0; k < 3 && fields; ++k) {
                        std::istringstream in(line.substr(15 * k, 15));
                        std::string rest;
                        fields = static_cast<bool>(in >> p[k]) && !(in >> rest);
                    }
                    if (!fields) {
                        std::istringstream in(line);
                        in >> p[0] >> p[1] >> p[2];
                    }
                    face.push_back(p);
                }
            }
            solids.push_back(MakeSolid(std::move(faces)));
        }
        if (lines.size() > at && lines[at - 1].find("-1000000") == std::string::npos)
            next(); // the end record after a full group
    }
    return solids;
}

bool Meet(const Solid& a, const Solid& b, double tol) {
    return ConvexBlocksMeet(a.faces, a.normals, b.faces, b.normals, tol);
}

using P2 = std::array<double, 2>;

// The section of a convex block at height z (no vertex at that height): the convex hull of the
// points where its edges cross z, counter-clockwise. Each edge comes once from each of its two
// faces, in opposite directions; it is taken from its lower end both times, so that both give the
// same point and no sliver edge some 1e-15 m long is left in the hull.
std::vector<P2> Section(const Solid& s, double z) {
    std::vector<P2> points;
    for (auto [a, b] : s.edges)
        if ((a[2] < z) != (b[2] < z)) {
            if (b < a)
                std::swap(a, b);
            const double t = (z - a[2]) / (b[2] - a[2]);
            points.push_back({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])});
        }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3)
        return {};
    const auto turn = [](const P2& o, const P2& a, const P2& b) {
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
    };
    std::vector<P2> hull(2 * points.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    for (std::size_t i = points.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && turn(hull[k - 2], hull[k - 1], points[i - 1]) <= 0)
            --k;
        hull[k++] = points[i - 1];
    }
    hull.resize(k - 1);
    return hull;
}

// Area of the union of convex counter-clockwise polygons: the boundary pieces of the union (edge
// pieces outside every other polygon; of pieces that run along another polygon's edge the same way
// only the first polygon's, of those that run against it none), summed by Green's formula.
double UnionArea(const std::vector<std::vector<P2>>& polygons, double tol) {
    double twice = 0;
    const P2 o = polygons.front().front();
    // Boxes of the polygons, grown by tol: a polygon whose box misses an edge neither cuts it nor
    // holds any of its pieces.
    std::vector<std::array<double, 4>> boxes;
    for (const auto& q : polygons) {
        std::array<double, 4> box{1e300, 1e300, -1e300, -1e300};
        for (const P2& v : q)
            box = {std::min(box[0], v[0] - tol), std::min(box[1], v[1] - tol), std::max(box[2], v[0] + tol),
                   std::max(box[3], v[1] + tol)};
        boxes.push_back(box);
    }
    std::vector<double> cuts;
    std::vector<std::size_t> near;
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        const auto& p = polygons[i];
        for (std::size_t e = 0; e < p.size(); ++e) {
            const P2 a = p[e], b = p[(e + 1) % p.size()];
            const double dx = b[0] - a[0], dy = b[1] - a[1], l2 = dx * dx + dy * dy;
            cuts.assign({0.0, 1.0});
            near.clear();
            for (std::size_t j = 0; j < polygons.size(); ++j)
                if (j != i && std::min(a[0], b[0]) <= boxes[j][2] && std::max(a[0], b[0]) >= boxes[j][0] &&
                    std::min(a[1], b[1]) <= boxes[j][3] && std::max(a[1], b[1]) >= boxes[j][1])
                    near.push_back(j);
            for (const std::size_t j : near) {
                const auto& q = polygons[j];
                for (std::size_t f = 0; f < q.size(); ++f) {
                    const P2 c = q[f], d = q[(f + 1) % q.size()];
                    const double ex = d[0] - c[0], ey = d[1] - c[1];
                    const double den = dx * ey - dy * ex;
                    if (std::fabs(den) > 1e-14 * l2) {
                        const double t = ((c[0] - a[0]) * ey - (c[1] - a[1]) * ex) / den;
                        const double s = ((c[0] - a[0]) * dy - (c[1] - a[1]) * dx) / den;
                        if (t > 0 && t < 1 && s >= 0 && s <= 1)
                            cuts.push_back(t);
                    }
                    const double t = ((c[0] - a[0]) * dx + (c[1] - a[1]) * dy) / l2;
                    if (t > 0 && t < 1 && std::fabs((c[0] - a[0]) * dy - (c[1] - a[1]) * dx) / std::sqrt(l2) < tol)
                        cuts.push_back(t);
                }
            }
            std::sort(cuts.begin(), cuts.end());
            for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
                if (cuts[k + 1] - cuts[k] < 1e-12)
                    continue;
                const double tm = (cuts[k] + cuts[k + 1]) / 2;
                const P2 m{a[0] + tm * dx, a[1] + tm * dy};
                bool keep = true;
                for (std::size_t n = 0; n < near.size() && keep; ++n) {
                    const std::size_t j = near[n];
                    if (m[0] < boxes[j][0] || m[0] > boxes[j][2] || m[1] < boxes[j][1] || m[1] > boxes[j][3])
                        continue;
                    const auto& q = polygons[j];
                    double least = 1e300;
                    std::size_t at = 0;
                    for (std::size_t f = 0; f < q.size(); ++f) {
                        const P2 c = q[f], d = q[(f + 1) % q.size()];
                        const double l = std::sqrt((d[0] - c[0]) * (d[0] - c[0]) + (d[1] - c[1]) * (d[1] - c[1]));
                        if (l < tol)
                            continue; // a corner, not an edge
                        const double left = ((d[0] - c[0]) * (m[1] - c[1]) - (d[1] - c[1]) * (m[0] - c[0])) / l;
                        if (left < least) {
                            least = left;
                            at = f;
                        }
                    }
                    if (least > tol) {
                        keep = false; // inside polygon j
                    } else if (least >= -tol) {
                        const P2 c = q[at], d = q[(at + 1) % q.size()];
                        const bool same = (d[0] - c[0]) * dx + (d[1] - c[1]) * dy > 0;
                        keep = same && i < j;
                    }
                }
                if (keep) {
                    const P2 p1{a[0] + cuts[k] * dx - o[0], a[1] + cuts[k] * dy - o[1]};
                    const P2 p2{a[0] + cuts[k + 1] * dx - o[0], a[1] + cuts[k + 1] * dy - o[1]};
                    twice += p1[0] * p2[1] - p2[0] * p1[1];
                }
            }
        }
    }
    return twice / 2;
}

// Area of the union of the sections: groups whose boxes (grown by tol) meet are measured apart, a
// lone section by its own corners.
double SectionsArea(const std::vector<std::vector<P2>>& sections, double tol) {
    const std::size_t n = sections.size();
    std::vector<std::array<double, 4>> boxes(n, {1e300, 1e300, -1e300, -1e300});
    for (std::size_t i = 0; i < n; ++i)
        for (const P2& v : sections[i])
            boxes[i] = {std::min(boxes[i][0], v[0] - tol), std::min(boxes[i][1], v[1] - tol),
                        std::max(boxes[i][2], v[0] + tol), std::max(boxes[i][3], v[1] + tol)};
    std::vector<int> group(n, -1);
    double area = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (group[i] >= 0)
            continue;
        group[i] = static_cast<int>(i);
        std::vector<std::size_t> members{i};
        for (std::size_t at = 0; at < members.size(); ++at) {
            const auto& b = boxes[members[at]];
            for (std::size_t j = 0; j < n; ++j)
                if (group[j] < 0 && b[0] <= boxes[j][2] && boxes[j][0] <= b[2] && b[1] <= boxes[j][3] &&
                    boxes[j][1] <= b[3]) {
                    group[j] = static_cast<int>(i);
                    members.push_back(j);
                }
        }
        if (members.size() == 1) {
            const auto& q = sections[i];
            double twice = 0;
            for (std::size_t k = 0; k < q.size(); ++k) {
                const P2& a = q[k];
                const P2& c = q[(k + 1) % q.size()];
                twice += (a[0] - q[0][0]) * (c[1] - q[0][1]) - (c[0] - q[0][0]) * (a[1] - q[0][1]);
            }
            area += twice / 2;
        } else {
            std::vector<std::vector<P2>> together;
            for (const std::size_t m : members)
                together.push_back(sections[m]);
            area += UnionArea(together, tol);
        }
    }
    return area;
}

// Volume of the union of convex blocks: between consecutive heights of their corners, of the points
// where an edge of one crosses a face of another and of those where faces of three meet, the
// union's section area is a quadratic in z, so three Gauss points a span integrate it exactly.
double UnionVolume(const std::vector<const Solid*>& solids) {
    if (solids.size() == 1)
        return solids.front()->volume;
    double size = 0;
    std::vector<double> heights;
    for (const Solid* s : solids) {
        size = std::max(size, Size(*s));
        for (const auto& f : s->faces)
            for (const P3& v : f)
                heights.push_back(v[2]);
    }
    for (const Solid* s : solids)
        for (const Solid* t : solids) {
            if (s == t)
                continue;
            for (const auto& [a, b] : s->edges)
                for (std::size_t f = 0; f < t->faces.size(); ++f) {
                    const double da = Dot(t->normals[f], a) - t->offsets[f];
                    const double db = Dot(t->normals[f], b) - t->offsets[f];
                    if ((da < 0) == (db < 0))
                        continue;
                    const double u = da / (da - db);
                    const P3 x{a[0] + u * (b[0] - a[0]), a[1] + u * (b[1] - a[1]), a[2] + u * (b[2] - a[2])};
                    bool inFace = true;
                    for (std::size_t g = 0; g < t->faces.size() && inFace; ++g)
                        inFace = g == f || Dot(t->normals[g], x) - t->offsets[g] <= 1e-9 * size;
                    if (inFace)
                        heights.push_back(x[2]);
                }
        }
    // Where a line on which faces of two blocks meet crosses a face of a third.
    const auto overlap = [](const Solid& a, const Solid& b) {
        for (std::size_t k = 0; k < 3; ++k)
            if (a.high[k] < b.low[k] || b.high[k] < a.low[k])
                return false;
        return true;
    };
    for (std::size_t i = 0; i < solids.size(); ++i)
        for (std::size_t j = i + 1; j < solids.size(); ++j) {
            const Solid& s = *solids[i];
            const Solid& t = *solids[j];
            if (!overlap(s, t))
                continue;
            for (std::size_t f = 0; f < s.faces.size(); ++f)
                for (std::size_t g = 0; g < t.faces.size(); ++g) {
                    const P3 d = Cross(s.normals[f], t.normals[g]);
                    const double dd = Dot(d, d);
                    if (dd < 1e-12)
                        continue;
                    // A point of both planes, then the part of the line within both blocks.
                    const P3 a = Cross(t.normals[g], d), b = Cross(d, s.normals[f]);
                    const P3 x0{(s.offsets[f] * a[0] + t.offsets[g] * b[0]) / dd,
                                (s.offsets[f] * a[1] + t.offsets[g] * b[1]) / dd,
                                (s.offsets[f] * a[2] + t.offsets[g] * b[2]) / dd};
                    double lo = -1e300, hi = 1e300;
                    for (const Solid* q : {&s, &t})
                        for (std::size_t h = 0; h < q->faces.size(); ++h) {
                            if ((q == &s && h == f) || (q == &t && h == g))
                                continue;
                            const double rate = Dot(q->normals[h], d), gap = q->offsets[h] - Dot(q->normals[h], x0);
                            if (std::fabs(rate) < 1e-15) {
                                if (gap < -1e-9 * size)
                                    lo = 1e300;
                            } else if (rate > 0) {
                                hi = std::min(hi, gap / rate);
                            } else {
                                lo = std::max(lo, gap / rate);
                            }
                        }
                    if (!(lo < hi))
                        continue;
                    for (const Solid* u : solids) {
                        if (u == &s || u == &t || !overlap(*u, s) || !overlap(*u, t))
                            continue;
                        for (std::size_t h = 0; h < u->faces.size(); ++h) {
                            const double rate = Dot(u->normals[h], d);
                            if (std::fabs(rate) < 1e-15)
                                continue;
                            const double at = (u->offsets[h] - Dot(u->normals[h], x0)) / rate;
                            if (at < lo || at > hi)
                                continue;
                            const P3 x{x0[0] + at * d[0], x0[1] + at * d[1], x0[2] + at * d[2]};
                            bool inFace = true;
                            for (std::size_t e = 0; e < u->faces.size() && inFace; ++e)
                                inFace = e == h || Dot(u->normals[e], x) - u->offsets[e] <= 1e-9 * size;
                            if (inFace)
                                heights.push_back(x[2]);
                        }
                    }
                }
        }
    std::sort(heights.begin(), heights.end());
    const double gx[3] = {-std::sqrt(0.6), 0, std::sqrt(0.6)};
    const double gw[3] = {5.0 / 9, 8.0 / 9, 5.0 / 9};
    double volume = 0;
    for (std::size_t k = 0; k + 1 < heights.size(); ++k) {
        const double z0 = heights[k], z1 = heights[k + 1];
        if (z1 - z0 < 1e-12 * size)
            continue;
        for (int g = 0; g < 3; ++g) {
            const double z = (z0 + z1) / 2 + gx[g] * (z1 - z0) / 2;
            std::vector<std::vector<P2>> sections;
            for (const Solid* s : solids)
                if (s->low[2] < z && z < s->high[2]) {
                    auto section = Section(*s, z);
                    if (!section.empty())
                        sections.push_back(std::move(section));
                }
            // B.cvx gives coordinates to 8 decimals: a corner shared by two blocks is two points up
            // to 1e-8 m apart, and where a slice cuts an edge that difference grows as the edge
            // lies flatter. Edges of two sections closer than 1e-7 m are one edge.
            if (!sections.empty())
                volume += gw[g] * (z1 - z0) / 2 * SectionsArea(sections, std::max(1e-9 * size, 1e-7));
        }
    }
    return volume;
}

// ---- the data sets -------------------------------------------------------------------------

double Parse(const std::string& text) {
    return std::stod(text);
}

struct ChainRun {
    std::vector<Solid> solids;
    bool noBlock = false;
};

// tracemap and regsplit for one code, then blkgeom and blksafe; B.cvx is read back.
ChainRun RunChain(const fs::path& folder, const DataSetPlan& plan, const std::vector<orvelt::outside::MapTrace>& traces,
                  const std::string& code, int sliding) {
    ChainRun run;
    const std::string base = (folder / "B").string();
    EXPECT_TRUE(PrepareConvexBlocks(folder, plan, traces, code));
    EXPECT_TRUE(WriteBlockInputs(folder, plan, code, sliding, 2.6, 1.0));
    if (std::filesystem::exists(base + ".cvx"))
        run.solids = ReadSolids(base + ".cvx");
    const auto outcome = orvelt::blkgeom::RunBlkgeom(folder.string());
    if (!outcome.ok) {
        run.noBlock = orvelt::blkgeom::IsNoBlock(outcome.kind);
        return run;
    }
    EXPECT_TRUE(orvelt::blksafe::RunBlksafe(folder.string(), Identity).ok);
    return run;
}

// The connected pieces of the union: groups of blocks that meet.
std::vector<std::vector<std::size_t>> Pieces(const std::vector<Solid>& solids) {
    std::vector<int> group(solids.size(), -1);
    std::vector<std::vector<std::size_t>> pieces;
    for (std::size_t i = 0; i < solids.size(); ++i) {
        if (group[i] >= 0)
            continue;
        group[i] = static_cast<int>(pieces.size());
        std::vector<std::size_t> members{i};
        for (std::size_t at = 0; at < members.size(); ++at)
            for (std::size_t j = 0; j < solids.size(); ++j)
                if (group[j] < 0 &&
                    Meet(solids[members[at]], solids[j], 1e-7 * std::max(Size(solids[j]), Size(solids[members[at]])))) {
                    group[j] = group[i];
                    members.push_back(j);
                }
        pieces.push_back(members);
    }
    return pieces;
}

// A figure of the report (not negative) against its value: the report rounds the value to four
// decimals, then cuts it to two, so 1.75996 reads 1.76 and 2.99949 reads 2.99.
void ExpectFigure(const std::string& text, double expected, double relative) {
    const double shown = Parse(text);
    const double slack = relative * std::fabs(expected) + 1e-9;
    EXPECT_GE(expected, shown - 0.00005 - slack) << text;
    EXPECT_LT(expected, shown + 0.00995 + slack) << text;
}

bool NoteExplains(const Report& r, std::size_t block) {
    const std::string number = " " + std::to_string(block + 1);
    for (const std::string& line : r.lines) {
        const bool ofBlock = line.size() >= number.size() &&
                             (line.compare(line.size() - number.size(), number.size(), number) == 0 ||
                              line.find(number + ",") != std::string::npos);
        if (ofBlock && (line.rfind("Il blocco non ha facce su una famiglia di scivolamento del codice e nessuna", 0) == 0 ||
                        line.rfind("La superficie del blocco non si chiude", 0) == 0 ||
                        line.rfind("Il blocco non scivola: la linea o il piano di scivolamento", 0) == 0 ||
                        line.rfind("I piani delle due famiglie di scivolamento sono paralleli", 0) == 0))
            return true;
    }
    return false;
}

// The mode a block with no face on a sliding family of the code is judged by, as its note names it
// ("scorre sulla famiglia 3", "scorre sulle famiglie 2 e 3", "cade"); empty for the other blocks.
std::string OwnModeNote(const Report& r, std::size_t block) {
    const std::string head = "Il blocco non ha facce su una famiglia di scivolamento del codice e si muove come "
                             "permettono le sue facce. Blocco " +
                             std::to_string(block + 1) + ", ";
    for (const std::string& line : r.lines)
        if (line.rfind(head, 0) == 0)
            return line.substr(head.size());
    return {};
}

struct Totals {
    int codes = 0, noBlock = 0, blocks = 0, unions = 0, planar = 0, largest = 0, ownMode = 0;
};

// Checks one run's report against the convex blocks; returns the report's blocks in order of the
// union pieces, or nothing on failure.
void CheckReport(const fs::path& folder, const DataSetPlan& plan, int sliding, const ChainRun& run, Totals& totals) {
    const Report r = ReadReport((folder / "B.FOS").string());
    const auto pieces = Pieces(run.solids);
    ASSERT_EQ(r.blocks.size(), pieces.size());
    // The wire frame's frame: the box around all blocks centred on the origin.
    P3 low{1e300, 1e300, 1e300}, high{-1e300, -1e300, -1e300};
    double size = 0;
    for (const Solid& s : run.solids) {
        size = std::max(size, Size(s));
        for (std::size_t k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], s.low[k]);
            high[k] = std::max(high[k], s.high[k]);
        }
    }
    const P3 centre{(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
    std::vector<int> pieceOf(r.blocks.size(), -1);
    std::vector<int> blockOf(pieces.size(), -1);
    // How far a point lies outside a convex block.
    const auto outside = [&](const Solid& s, const P3& p) {
        double worst = -1e300;
        for (std::size_t n = 0; n < s.normals.size(); ++n)
            worst = std::max(worst, Dot(s.normals[n], p) - s.offsets[n]);
        return worst;
    };
    for (std::size_t b = 0; b < r.blocks.size(); ++b) {
        SCOPED_TRACE("report block " + std::to_string(b + 1));
        ASSERT_FALSE(r.blocks[b].faces.empty());
        // The piece nearest to most of its vertices; every vertex lies on that piece (the report
        // gives three decimals).
        std::vector<P3> vertices;
        for (const FaceReport& f : r.blocks[b].faces)
            for (const auto& v : f.vertices)
                vertices.push_back({Parse(v[1]) + centre[0], Parse(v[2]) + centre[1], Parse(v[3]) + centre[2]});
        std::vector<double> gap(pieces.size());
        std::vector<int> votes(pieces.size(), 0);
        for (const P3& p : vertices) {
            std::size_t best = 0;
            for (std::size_t g = 0; g < pieces.size(); ++g) {
                gap[g] = 1e300;
                for (std::size_t i : pieces[g])
                    gap[g] = std::min(gap[g], outside(run.solids[i], p));
                if (gap[g] < gap[best])
                    best = g;
            }
            ++votes[best];
        }
        pieceOf[b] = static_cast<int>(std::max_element(votes.begin(), votes.end()) - votes.begin());
        for (const P3& p : vertices) {
            double least = 1e300;
            for (std::size_t i : pieces[static_cast<std::size_t>(pieceOf[b])])
                least = std::min(least, outside(run.solids[i], p));
            ASSERT_LE(least, 3e-3) << "a vertex off its block: " << p[0] << " " << p[1] << " " << p[2];
        }
        ASSERT_EQ(blockOf[static_cast<std::size_t>(pieceOf[b])], -1) << "one piece in two report blocks";
        blockOf[static_cast<std::size_t>(pieceOf[b])] = static_cast<int>(b);
    }
    for (std::size_t b = 0; b < r.blocks.size(); ++b) {
        SCOPED_TRACE("report block " + std::to_string(b + 1));
        const BlockReport& block = r.blocks[b];
        const auto& members = pieces[static_cast<std::size_t>(pieceOf[b])];
        ++totals.blocks;
        totals.largest = std::max(totals.largest, static_cast<int>(members.size()));
        if (block.volume == "non definito" || block.factor == "non definito" || block.bolt10 == "non definito" ||
            block.bolt13 == "non definito") {
            EXPECT_TRUE(NoteExplains(r, b)) << "an undefined figure without its note";
        }
        ASSERT_NE(block.volume, "non definito") << "blkgeom's wire frame of valid convex blocks closes";
        std::vector<const Solid*> solids;
        for (std::size_t i : members)
            solids.push_back(&run.solids[i]);
        const double expected = UnionVolume(solids);
        if (members.size() > 1)
            ++totals.unions;
        SCOPED_TRACE(std::to_string(members.size()) + " convex blocks");
        // The slices' areas are exact; their sum over thousands of spans keeps about five digits.
        ExpectFigure(block.volume, expected, members.size() > 1 ? 1e-4 : 1e-7);

        // One convex block sliding on one plane: (c A + W cos a tan phi) / (W sin a). A block with no
        // face on the code's family slides on the one its own faces give, when that is one plane.
        const std::string own = OwnModeNote(r, b);
        totals.ownMode += own.empty() ? 0 : 1;
        int plane = sliding;
        if (!own.empty())
            plane = own.rfind("scorre sulla famiglia ", 0) == 0 ? std::stoi(own.substr(22)) : 0;
        if (members.size() == 1 && plane >= 1 && plane <= 9 && block.factor != "non definito") {
            const FamilyPlan& f = plan.families[static_cast<std::size_t>(plane - 1)];
            const P3 n = Upward(f.dip, f.direction);
            double area = 0;
            const Solid& s = *solids.front();
            for (std::size_t k = 0; k < s.normals.size(); ++k)
                if (std::fabs(Dot(s.normals[k], n)) > 1 - 1e-6)
                    area += s.areas[k];
            ASSERT_GT(area, 0) << "a figure for a block with no face on the sliding family";
            const double w = 2.6 * s.volume;
            const double fs = (f.cohesion * area + w * std::cos(f.dip * kDeg) * std::tan(f.friction * kDeg)) /
                              (w * std::sin(f.dip * kDeg));
            ExpectFigure(block.factor, fs, 1e-7);
            ++totals.planar;
        }
    }
}

// Runs one code of a data set through the chain and checks its report.
void RunCode(const DataSetPlan& plan, const std::vector<orvelt::outside::MapTrace>& traces, const std::string& code,
             int sliding, Totals& totals) {
    SCOPED_TRACE("code " + code + " sliding " + std::to_string(sliding));
    orvelt::testing_support::UniqueTempFolder folder("blksafe-chain");
    const ChainRun run = RunChain(folder.path(), plan, traces, code, sliding);
    ++totals.codes;
    if (run.solids.empty()) {
        // No block forms: blkgeom says so and leaves no wire frame.
        EXPECT_TRUE(run.noBlock);
        EXPECT_FALSE(fs::exists(folder.path() / "B.FAC"));
        ++totals.noBlock;
        return;
    }
    EXPECT_FALSE(run.noBlock);
    CheckReport(folder.path(), plan, sliding, run, totals);
}

// One removable code of a plan written out in full, through the chain and checked: the totals of
// its report.
Totals RunPlanCode(const DataSetPlan& plan, const std::string& code) {
    Totals totals;
    SCOPED_TRACE("data set " + std::to_string(plan.seed));
    std::mt19937 random(plan.seed);
    const auto traces = MakeTraces(plan, random);
    const auto codes = RemovableCodes(plan);
    const auto found = std::find_if(codes.begin(), codes.end(), [&](const auto& c) { return c.first == code; });
    if (found == codes.end()) {
        ADD_FAILURE() << code << " is not a removable code";
        return totals;
    }
    RunCode(plan, traces, code, found->second, totals);
    return totals;
}

// Runs every removable code (up to four) of the data sets through the chain and checks each report.
Totals RunDataSets(std::size_t first, std::size_t last) {
    Totals totals;
    for (std::size_t d = first; d < last; ++d) {
        const DataSetPlan& plan = DataSets()[d];
        SCOPED_TRACE("data set " + std::to_string(plan.seed));
        std::mt19937 random(plan.seed);
        const auto traces = MakeTraces(plan, random);
        auto codes = RemovableCodes(plan);
        EXPECT_FALSE(codes.empty());
        std::shuffle(codes.begin(), codes.end(), random);
        codes.resize(std::min<std::size_t>(codes.size(), 4));
        for (const auto& [code, sliding] : codes)
            RunCode(plan, traces, code, sliding, totals);
    }
    std::printf("codes %d, no block %d, report blocks %d, unions %d, planar checks %d, largest union %d\n",
                totals.codes, totals.noBlock, totals.blocks, totals.unions, totals.planar, totals.largest);
    return totals;
}

TEST(ChainProperty, ReportBlocksAreTheUnionsOfTheConvexBlocksWithTheirVolumesAndFactors) {
    const Totals totals = RunDataSets(0, 4);
    // The data sets reach what the test is about.
    EXPECT_GE(totals.codes, 8);
    EXPECT_GE(totals.blocks, 40);
    EXPECT_GE(totals.unions, 5);
    EXPECT_GE(totals.planar, 5);
    EXPECT_GE(totals.largest, 20);
}

// Slopes whose unions hold convex blocks on one family plane, overlapping and meeting where one
// block's corner lies on another's edge, and very small blocks among large ones: B.cvx gives the
// corners to eight decimals, so a plane two blocks share differs between them in its last digits.
// Every union stays one report block with its faces closed.
TEST(ChainProperty, UnionsOnSharedPlanesOfRoundedCornersStayWhole) {
    struct Case {
        DataSetPlan plan;
        std::string code;
    };
    const Case cases[] = {
        {{84.633680865364184, 262.5004312709687, 42.881954548122714, 10.656149054953994,
          {{74.849119889875951, 333.07730897886302, 30.147380080053608, 0},
           {85.585455754930948, 156.79877053089294, 30.335537535928612, 0},
           {18.449086789928273, 79.31761900527647, 33.374009327370608, 0.022525013052560404},
           {40.760954322417057, 102.49820306756057, 33.038907560388701, 0},
           {35.509037730024993, 31.396396779381607, 34.522288365921725, 0.56952645448687456}},
          264, 1008},
         "00111"},
        {{39.397634835013868, 328.80155237893752, 13.276538026269511, 8.3552756508502206,
          {{17.3686056147613, 109.88962774266443, 33.099420286380408, 0.47752406537504455},
           {65.003220228414534, 189.9439496946473, 34.109421361984815, 0.94417084203649404},
           {21.869690595628242, 82.294702275653179, 29.813836910109707, 0.058733591325299414},
           {46.125420544008968, 309.71416248878643, 31.911411490502864, 0.11436723481778897},
           {74.943972048069043, 328.05238260876439, 31.739961258897289, 0.57614903448153842},
           {49.088089756404884, 57.694675938043893, 31.625061134749018, 0}},
          242, 1025},
         "111000"},
        {{75.734992792667782, 286.22636016973877, 38.760989199192011, 8.1754471064377476,
          {{72.303006010764619, 137.30071045571768, 27.893329673737249, 0},
           {14.750695185295381, 192.85516719510437, 25.549196844143772, 0.23581404737714379},
           {84.149600652302652, 96.544430216078368, 26.537841461327766, 0.91846125575364879},
           {83.050764967368679, 77.838559259980286, 29.753523858731857, 0.16338112125218979}},
          142, 1030},
         "1011"},
    };
    for (const Case& c : cases)
        EXPECT_GE(RunPlanCode(c.plan, c.code).unions, 1) << "unions of several blocks";
}

// Random slopes with thin blocks: on the first a sliver of 0.08 cm3 whose factor of safety, with
// cohesion on its sliding plane, rests on its volume to the last digits (its corners on the
// excavation face lie up to 1e-8 m off the plane that the lowest corner of all blocks defines); on
// the second a block of 1.75996 m3, which the report shows as 1.76.
TEST(ChainProperty, ThinBlocksKeepTheirVolumesAndFactors) {
    const std::vector<std::pair<DataSetPlan, std::string>> cases{
        {{74.754251461857208, 190.24586388873161, 11.779263214158341, 11.40471566752792,
          {{73.843688839462658, 205.25690981639838, 30.978669115794986, 0},
           {23.713434660409963, 237.87873683103015, 29.390638362127063, 0.97480393917331887},
           {12.052956511802341, 99.132463850777128, 32.681334039186687, 0.59838972284393976},
           {18.79016230578533, 79.54333253664818, 26.748317095167646, 0.53667295559268746},
           {40.617022029763511, 193.48516120603122, 25.623087948952669, 0.31229567838221195},
           {39.571260903076492, 113.40906176365912, 31.006784493956197, 0.70351431976424039},
           {31.228545706935616, 5.3019670365593505, 28.270657030416732, 0.85198963447110831}},
          273, 1032},
         "0111011"},
        {{55.498479255210022, 253.02358944874462, 31.629340498694258, 16.601210612142982,
          {{20.899769674726322, 1.4821639688324186, 26.495088806864697, 0.59335256063399},
           {81.993228117450585, 160.00466157897159, 28.167849940537309, 0.4658618600769493},
           {73.869166195755625, 71.697135976508605, 33.145190058759091, 0},
           {64.678810015560771, 20.381696057357711, 32.836752868834196, 0.77044435471682171},
           {24.934056543678018, 17.991132593935543, 33.899811398486499, 0},
           {71.854348254614123, 102.03822726285497, 31.559668330211007, 0.27378929015004172}},
          125, 1024},
         "011101"},
    };
    for (const auto& [plan, code] : cases)
        EXPECT_GT(RunPlanCode(plan, code).blocks, 0);
}

// The programs themselves, each started in the data set's folder from the files the one before
// left there, on the textbook slope's code with the most convex blocks.
TEST(ChainProperty, TheProgramsRunTheChainFromTheirFiles) {
    const DataSetPlan& plan = DataSets()[0];
    std::mt19937 random(plan.seed);
    const auto traces = MakeTraces(plan, random);
    std::size_t most = 0;
    std::string code;
    int sliding = 0;
    for (const auto& [c, s] : RemovableCodes(plan)) {
        orvelt::testing_support::UniqueTempFolder folder("blksafe-chain");
        const ChainRun run = RunChain(folder.path(), plan, traces, c, s);
        if (run.solids.size() > most) {
            most = run.solids.size();
            code = c;
            sliding = s;
        }
    }
    ASSERT_GE(most, 2u);

    orvelt::testing_support::ProgramFolder program;
    program.Install({"tracemap", "regsplit", "blkgeom", "blksafe", "texts01.txt", "texts47.txt"});
    program.SetLanguage(1);
    const fs::path data = program.Work();
    const std::string base = (data / "B").string();
    ASSERT_TRUE(orvelt::WriteFileAtomic(
                    base + ".tmi", orvelt::JoinLinesCrLf(orvelt::outside::TraceMapInputLines(MapInput(plan, traces, code))))
                    .ok());
    ASSERT_TRUE(orvelt::WriteEngineFileList({{base + ".tmi", base + ".lst", base + ".p", base + ".mr"}}, data.string())
                    .ok());
    EXPECT_EQ(program.Run("tracemap", "", {}, data), 0);
    ASSERT_TRUE(fs::exists(base + ".mr"));
    ASSERT_TRUE(orvelt::WriteFileAtomic(base + ".cvi", orvelt::JoinLinesCrLf(ConvexInputLines(plan, code))).ok());
    ASSERT_TRUE(orvelt::WriteEngineFileList({{base + ".cvi", base + ".cvo", base + ".cvx", base + ".p", base + ".mr"}},
                                            data.string())
                    .ok());
    EXPECT_EQ(program.Run("regsplit", "", {}, data), 0);
    ASSERT_TRUE(fs::exists(base + ".cvx"));
    ASSERT_TRUE(WriteBlockInputs(data, plan, code, sliding, 2.6, 1.0));
    EXPECT_EQ(program.Run("blkgeom", "", {}, data), 0);
    ASSERT_TRUE(fs::exists(base + ".FAC"));
    EXPECT_EQ(program.Run("blksafe", "", {}, data), 0);
    EXPECT_EQ(program.Log(), ""); // nothing shown
    ChainRun run;
    run.solids = ReadSolids(base + ".cvx");
    EXPECT_EQ(run.solids.size(), most);
    Totals totals;
    CheckReport(data, plan, sliding, run, totals);
    EXPECT_EQ(totals.blocks, static_cast<int>(Pieces(run.solids).size()));
}

// The eight-family slope: families 4 (45/240) and 8 (75/060) strike alike, so they meet along a
// horizontal line, and the kinematic analysis writes 48 for some pyramids. Nothing drives a block
// along that line: no factor of safety, a note that says why, and both bolt forces D - R and
// 1.3 D - R equal to -R, below zero.
TEST(ChainProperty, AWedgeOnAHorizontalLineIsNotedAndHeldByItsResistance) {
    const DataSetPlan& plan = DataSets()[5];
    const P3 line = Cross(Upward(plan.families[3].dip, plan.families[3].direction),
                          Upward(plan.families[7].dip, plan.families[7].direction));
    ASSERT_LT(std::fabs(line[2]), 1e-12 * Norm(line));
    std::mt19937 random(plan.seed);
    const auto traces = MakeTraces(plan, random);
    int checked = 0;
    for (const auto& [code, sliding] : RemovableCodes(plan)) {
        if (sliding != 48 || checked > 0)
            continue;
        SCOPED_TRACE("code " + code);
        orvelt::testing_support::UniqueTempFolder folder("blksafe-level");
        const ChainRun run = RunChain(folder.path(), plan, traces, code, sliding);
        if (run.solids.empty())
            continue;
        const Report r = ReadReport((folder.path() / "B.FOS").string());
        for (std::size_t b = 0; b < r.blocks.size(); ++b) {
            const BlockReport& block = r.blocks[b];
            if (!OwnModeNote(r, b).empty())
                continue; // no face on a sliding family: judged by its own faces, noted as such
            EXPECT_EQ(block.factor, "non definito");
            EXPECT_TRUE(NoteExplains(r, b));
            EXPECT_EQ(block.bolt10, block.bolt13);
            EXPECT_LT(Parse(block.bolt10), 0.0);
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

// A wall with a horizontal family: blocks that no face of a sliding family of the code bounds are
// common there. Every block gets a volume and bolt forces, and a factor of safety unless it leaves
// along a horizontal plane or line (noted); a block judged by its own faces sliding on one plane
// has the plane-failure factor of that plane.
TEST(ChainProperty, AWallWithAHorizontalFamilyGivesEveryBlockItsFigures) {
    const DataSetPlan plan{85, 180, 30, 15, {{75, 120, 30, 0}, {60, 210, 32, 0.2}, {55, 160, 31, 0}, {0, 0, 35, 0.1}},
                           220, 21};
    std::mt19937 random(plan.seed);
    const auto traces = MakeTraces(plan, random);
    const auto codes = RemovableCodes(plan);
    ASSERT_FALSE(codes.empty());
    Totals totals;
    int blocks = 0;
    for (const auto& [code, sliding] : codes) {
        SCOPED_TRACE("code " + code + " sliding " + std::to_string(sliding));
        orvelt::testing_support::UniqueTempFolder folder("blksafe-level");
        const ChainRun run = RunChain(folder.path(), plan, traces, code, sliding);
        if (run.solids.empty())
            continue;
        CheckReport(folder.path(), plan, sliding, run, totals);
        const Report r = ReadReport((folder.path() / "B.FOS").string());
        for (std::size_t b = 0; b < r.blocks.size(); ++b) {
            const BlockReport& block = r.blocks[b];
            ++blocks;
            EXPECT_NE(block.volume, "non definito");
            EXPECT_NE(block.bolt10, "non definito");
            EXPECT_NE(block.bolt13, "non definito");
            if (block.factor == "non definito") {
                EXPECT_TRUE(NoteExplains(r, b)) << "block " << b + 1;
            }
        }
    }
    std::printf("report blocks %d, judged by their own faces %d, planar checks %d\n", blocks, totals.ownMode,
                totals.planar);
    EXPECT_GT(blocks, 0);
    EXPECT_GT(totals.ownMode, 0);
}

// Twelve families: the kinematic analysis writes 12 for a block that slides along the line where
// families 1 and 2 meet (it could be read as family 12 alone). blksafe reads it as the analysis
// meant: exactly the faces on families 1 and 2 are sliding faces, and no fall is assumed.
TEST(ChainProperty, TwelveFamiliesSlideOnTheTwoPlanesTheKinematicAnalysisFound) {
    namespace k = orvelt::kinematics;
    // A wedge of families 1 and 2 whose line (plunge about 41 towards 180) daylights in the face.
    const DataSetPlan plan{60,  180,
                           30,  15,
                           {{45, 150, 30, 0.2}, {45, 210, 32, 0.1}, {80, 60, 33, 0}, {75, 300, 31, 0},
                            {85, 0, 34, 0}, {70, 100, 30, 0}, {80, 260, 29, 0}, {20, 20, 35, 0},
                            {65, 30, 31, 0}, {88, 120, 32, 0}, {60, 330, 30, 0}, {30, 80, 33, 0}},
                           300, 12};
    const auto normals = KinematicNormals(plan);
    const int m = static_cast<int>(normals.size());
    const auto table = k::BuildDirectionTable(normals);
    const P3 face = Upward(plan.faceDip, plan.faceDirection);
    const k::Vec3 wedge = k::NormalisedCrossProduct(normals[0], normals[1]);
    // The removable pyramids whose steepest direction is the wedge's line, written 12.
    std::vector<std::string> codes;
    for (unsigned p = 0; p < (1u << m); ++p) {
        const std::string code = k::JointPyramidCode(p, m);
        const auto marks = k::MarkDirectionsInPyramid(normals, k::HalfSpaceSigns(code), table);
        const auto pyramid = k::LocateJointPyramid(code, table, marks, m);
        if (pyramid.slidingCode == 12 && pyramid.status != k::PyramidStatus::Empty &&
            k::PyramidInHalfSpace(normals, code, {face[0], face[1], face[2]}, 1) &&
            std::fabs(k::Dot(pyramid.slidingDirection, wedge)) > 1 - 1e-9)
            codes.push_back(code);
    }
    ASSERT_FALSE(codes.empty());
    std::mt19937 random(plan.seed);
    const auto traces = MakeTraces(plan, random);
    const auto onFamily = [&](const FaceReport& f, std::size_t family) {
        const FamilyPlan& s = plan.families[family];
        return std::fabs(Parse(f.dip) - s.dip) < 0.011 && std::fabs(Parse(f.dipDirection) - s.direction) < 0.011;
    };
    int sliding = 0, other = 0;
    for (std::size_t c = 0; c < codes.size() && sliding == 0; ++c) {
        SCOPED_TRACE("code " + codes[c]);
        orvelt::testing_support::UniqueTempFolder folder("blksafe-twelve");
        const ChainRun run = RunChain(folder.path(), plan, traces, codes[c], 12);
        if (run.solids.empty())
            continue;
        const Report r = ReadReport((folder.path() / "B.FOS").string());
        for (const std::string& line : r.lines)
            EXPECT_EQ(line.find("Il codice di scivolamento non indica"), std::string::npos) << line;
        for (const BlockReport& b : r.blocks) {
            EXPECT_NE(b.factor, "0.00");
            for (const FaceReport& f : b.faces) {
                const bool wedgeFace = onFamily(f, 0) || onFamily(f, 1);
                EXPECT_EQ(f.sliding, wedgeFace ? "SI" : "NO") << f.dip << " " << f.dipDirection;
                (wedgeFace ? sliding : other) += 1;
            }
        }
    }
    EXPECT_GT(sliding, 0);
    EXPECT_GT(other, 0);
}

// The convex blocks written as one group of B.cvx, every coordinate times k in a field of 15
// columns: with regsplit's eight decimals when scaled down (it writes no more), and with as many as
// the scaled corners are known to when scaled up (eight at scale 1).
std::string ScaledConvexBlocks(const std::vector<Solid>& solids, double k) {
    const int decimals = 8 - static_cast<int>(std::lround(std::max(0.0, std::log10(k))));
    const auto field = [&](double v) {
        char text[64];
        std::snprintf(text, sizeof text, "%15.*f", decimals, k * v);
        return std::string(text);
    };
    std::vector<std::string> lines{std::to_string(solids.size())};
    for (const Solid& s : solids) {
        lines.push_back(std::to_string(s.faces.size()));
        for (const auto& f : s.faces) {
            lines.push_back(std::to_string(f.size()));
            for (const P3& v : f)
                lines.push_back(field(v[0]) + field(v[1]) + field(v[2]));
        }
    }
    lines.push_back(" -1000000 " + std::to_string(solids.size()) + " " + std::to_string(solids.size()));
    return orvelt::JoinLinesCrLf(lines);
}

// The convex blocks of a run written at scales k (1 first), through blkgeom and blksafe without
// cohesion (its term alone would not scale as the weight): the same report blocks, volumes times
// k cubed, and the same factors of safety and bolt forces (the unit weight is divided by k cubed,
// so the weights stay those of scale 1 exactly when the volumes grow by k cubed).
void ExpectScaledReports(const DataSetPlan& plan, const std::string& code, int sliding,
                         const std::vector<Solid>& solids, std::initializer_list<double> scales) {
    const auto pieces = Pieces(solids);
    std::vector<BlockReport> base;
    for (const double k : scales) {
        SCOPED_TRACE("scale " + Num(k));
        orvelt::testing_support::UniqueTempFolder folder("blksafe-scale");
        ASSERT_TRUE(orvelt::WriteFileAtomic((folder.path() / "B.cvx").string(), ScaledConvexBlocks(solids, k)).ok());
        ASSERT_TRUE(WriteBlockInputs(folder.path(), plan, code, sliding, 2.6 / (k * k * k), 0.0));
        ASSERT_TRUE(orvelt::blkgeom::RunBlkgeom(folder.path().string()).ok);
        ASSERT_TRUE(orvelt::blksafe::RunBlksafe(folder.path().string(), Identity).ok);
        const Report r = ReadReport((folder.path() / "B.FOS").string());
        ASSERT_EQ(r.blocks.size(), pieces.size());
        if (k == 1.0) {
            base = r.blocks;
            for (const BlockReport& b : base)
                ASSERT_NE(b.volume, "non definito");
            continue;
        }
        // The blocks may come in another order: compare the sorted figures. A figure may be
        // undefined (a horizontal way out) only as at scale 1.
        const auto sorted = [](const std::vector<BlockReport>& blocks, std::string BlockReport::*figure, double k3) {
            std::vector<double> values;
            for (const BlockReport& b : blocks)
                values.push_back(b.*figure == "non definito" ? -1e300 : Parse(b.*figure) * k3);
            std::sort(values.begin(), values.end());
            return values;
        };
        for (const BlockReport& b : r.blocks)
            ASSERT_NE(b.volume, "non definito");
        if (k >= 1.0) {
            const auto scaled = sorted(r.blocks, &BlockReport::volume, 1.0);
            const auto expected = sorted(base, &BlockReport::volume, k * k * k);
            for (std::size_t b = 0; b < scaled.size(); ++b)
                EXPECT_NEAR(scaled[b], expected[b], k * k * k * 0.01 + 1e-6 * expected[b]);
        }
        for (const auto figure : {&BlockReport::factor, &BlockReport::bolt10, &BlockReport::bolt13}) {
            const auto got = sorted(r.blocks, figure, 1.0);
            const auto expected = sorted(base, figure, 1.0);
            for (std::size_t b = 0; b < got.size(); ++b)
                EXPECT_NEAR(got[b], expected[b], 0.0101 + 1e-6 * std::fabs(expected[b]));
        }
    }
}

// One removable code of a plan written out in full, through the chain, then its convex blocks at
// the given scales.
void ExpectPlanCodeScaled(const DataSetPlan& plan, const std::string& code, std::initializer_list<double> scales) {
    std::mt19937 random(plan.seed);
    const auto traces = MakeTraces(plan, random);
    const auto codes = RemovableCodes(plan);
    const auto found = std::find_if(codes.begin(), codes.end(), [&](const auto& c) { return c.first == code; });
    ASSERT_NE(found, codes.end());
    orvelt::testing_support::UniqueTempFolder folder("blksafe-scale");
    const ChainRun run = RunChain(folder.path(), plan, traces, code, found->second);
    ASSERT_FALSE(run.solids.empty());
    ExpectScaledReports(plan, code, found->second, run.solids, scales);
}

TEST(ChainProperty, ScaledUnionsGiveVolumesScaledByTheCubeAndTheSameFactors) {
    // The textbook slope's largest code, with unions of several blocks, at 1 cm to 1 km.
    const DataSetPlan& plan = DataSets()[0];
    std::mt19937 random(plan.seed);
    const auto traces = MakeTraces(plan, random);
    std::vector<Solid> solids;
    std::string code;
    int sliding = 0;
    for (const auto& [c, s] : RemovableCodes(plan)) {
        orvelt::testing_support::UniqueTempFolder folder("blksafe-scale");
        const ChainRun run = RunChain(folder.path(), plan, traces, c, s);
        if (run.solids.size() > solids.size()) {
            solids = run.solids;
            code = c;
            sliding = s;
        }
    }
    ASSERT_GE(solids.size(), 10u);
    ASSERT_LT(Pieces(solids).size(), solids.size()); // some unions of several blocks
    ExpectScaledReports(plan, code, sliding, solids, {1.0, 0.01, 100.0, 1000.0});
}

// The wall facing north moved on its face by translations up to the limits of the trace-map
// input (coordinates from -9999.9999 to 99999.9999): tracemap, regsplit, blkgeom and blksafe give
// the same blocks, moved by the translation's image in space, with the same volumes, factors of
// safety and bolt forces. Far from the origin a corner no longer fits its 15 columns of B.cvx and
// is written whole. The moves are whole metres and whole coordinate steps, up to the map's ends
// at the limits of the range (the map is 30 m by 15 m from the origin): each convex block of
// B.cvx is the one at the origin moved, corner by corner to the eight decimals written.
TEST(ChainProperty, AMapMovedAnywhereInTheInputsRangeGivesTheSameBlocksAndFigures) {
    const DataSetPlan& plan = DataSets()[1];
    std::mt19937 random(plan.seed);
    auto traces = MakeTraces(plan, random);
    // Ends to six decimals, as the trace-map input writes them: a whole translation keeps them.
    for (auto& t : traces)
        for (double* v : {&t.x1, &t.y1, &t.x2, &t.y2})
            *v = std::round(*v * 1e6) / 1e6;
    // A removable code with several blocks.
    std::string code;
    int sliding = 0;
    for (const auto& [c, s] : RemovableCodes(plan)) {
        orvelt::testing_support::UniqueTempFolder folder("blksafe-moved");
        if (RunChain(folder.path(), plan, traces, c, s).solids.size() >= 4) {
            code = c;
            sliding = s;
            break;
        }
    }
    ASSERT_FALSE(code.empty());
    std::vector<Solid> base;
    Report baseReport;
    const std::vector<std::array<double, 2>> moves{
        {0, 0},           {12000, 3000},     {-9990, -9985},           {99960, 99980},
        {-9970, -9975},   {-9991, -9985},    {-9995, -9990},           {-9999.9999, -9999.9999},
        {99969.9999, 99984.9999}, {-9999.9999, 99984.9999}, {99969.9999, -9999.9999}, {0.0001, -0.0003},
        {4321.0567, 87654.3219}};
    for (const auto& [tx, ty] : moves) {
        SCOPED_TRACE("moved by " + Num(tx) + ", " + Num(ty));
        auto moved = traces;
        for (auto& t : moved) {
            t.x1 += tx;
            t.x2 += tx;
            t.y1 += ty;
            t.y2 += ty;
        }
        orvelt::testing_support::UniqueTempFolder folder("blksafe-moved");
        const ChainRun run = RunChain(folder.path(), plan, moved, code, sliding);
        ASSERT_FALSE(run.noBlock);
        const Report report = ReadReport((folder.path() / "B.FOS").string());
        if (tx == 0 && ty == 0) {
            base = run.solids;
            baseReport = report;
            ASSERT_GE(base.size(), 4u);
            continue;
        }
        // The wall faces north: the face's x runs west in space, its y up.
        const P3 shift{-tx, 0, ty};
        ASSERT_EQ(run.solids.size(), base.size());
        for (std::size_t b = 0; b < base.size(); ++b) {
            EXPECT_NEAR(run.solids[b].volume, base[b].volume, 1e-6 * base[b].volume);
            for (std::size_t c = 0; c < 3; ++c) {
                EXPECT_NEAR(run.solids[b].low[c], base[b].low[c] + shift[c], 1e-6);
                EXPECT_NEAR(run.solids[b].high[c], base[b].high[c] + shift[c], 1e-6);
            }
            // Corner by corner: each written to eight decimals, so a moved corner is the one at
            // the origin moved to within one unit of the last decimal.
            const auto& faces = run.solids[b].faces;
            ASSERT_EQ(faces.size(), base[b].faces.size()) << "block " << b + 1;
            for (std::size_t f = 0; f < faces.size(); ++f) {
                ASSERT_EQ(faces[f].size(), base[b].faces[f].size()) << "block " << b + 1 << " face " << f + 1;
                for (std::size_t v = 0; v < faces[f].size(); ++v)
                    for (std::size_t c = 0; c < 3; ++c)
                        ASSERT_NEAR(faces[f][v][c], base[b].faces[f][v][c] + shift[c], 1.01e-8)
                            << "block " << b + 1 << " face " << f + 1 << " corner " << v + 1;
            }
        }
        ASSERT_EQ(report.blocks.size(), baseReport.blocks.size());
        for (std::size_t b = 0; b < report.blocks.size(); ++b)
            for (const auto figure : {&BlockReport::volume, &BlockReport::factor, &BlockReport::bolt10,
                                      &BlockReport::bolt13})
                EXPECT_EQ(report.blocks[b].*figure, baseReport.blocks[b].*figure) << "block " << b + 1;
    }
}

// Twelve families at 1 cm, the corners written to regsplit's eight decimals: a segment a few
// micrometres long that joins two corners of a union belongs to that block, not to a block too
// small to measure set aside with a note; and corners 1E-8 m off the excavation face lie on it.
TEST(ChainProperty, MicrometreEdgesOfCentimetreBlocksStayWithTheirBlock) {
    const DataSetPlan plan{34.616567225601258, 206.88896309813509, 17.727806301876591, 20.365787162970136,
                           {{88.501550916139649, 22.948142232368181, 32.999597440413019, 0},
                            {42.069420159271338, 238.37676068676828, 34.655859053390699, 0},
                            {31.128983372968651, 211.4701647528392, 25.585785659924294, 0.44252329498025916},
                            {52.672614982565932, 213.20921510273487, 29.094729621736761, 0.038934990714291302},
                            {18.274852840975107, 101.61255809603486, 26.531149008904439, 0},
                            {35.508628920578431, 250.75089575647237, 31.766269128016653, 0.40874646752661919},
                            {56.462314898727243, 254.50370631016244, 26.088116553960916, 0},
                            {37.574092000953868, 226.7920946811571, 28.695675814231578, 0},
                            {16.306349466385392, 309.16843958301814, 34.112074650688022, 0.62265741500987548},
                            {32.988128756573737, 144.44380955290893, 31.185371957439159, 0.91487543250334269},
                            {81.877786633641961, 232.71945998376529, 28.893599388881764, 0.24071635690959481},
                            {47.453392566653804, 311.15787116094037, 30.987829758014197, 0.42457989313583466}},
                           428,
                           5000};
    ExpectPlanCodeScaled(plan, "100000001001", {1.0, 0.01});
}

// Eleven families at 10 cm: two traces of family 10 some 1.5 mm apart at full size give planes
// 0.15 mm apart, and an edge of another face 0.4 mm long joins them. Taken as an edge along the
// family, it joined a small face on one plane to a large one on the other, and the small face was
// lost.
TEST(ChainProperty, EdgesBetweenTwoPlanesOfAFamilyBoundNoFace) {
    const DataSetPlan plan{37.194025318989048, 43.383324327062155, 15.209105527495176, 18.830476649949869,
                           {{80.268570964658196, 320.87938287915773, 31.99005577422141, 0},
                            {66.19441474105497, 290.77839744751611, 34.138301648236343, 0},
                            {39.853918980334257, 147.28615437323452, 31.070251516548055, 0},
                            {31.759502963260985, 116.41438968865101, 29.574496245061212, 0},
                            {45.415842599168116, 310.0320381656519, 34.376902865894408, 0.038457937649621556},
                            {68.40006558955784, 209.56151320346282, 32.338148272620771, 0.69865511468706265},
                            {32.881610559545805, 4.0617038611533598, 25.404717657184364, 0.46572068500565106},
                            {49.383408554102608, 353.47068755416331, 33.492571000558428, 0},
                            {39.094555282051516, 122.80185662194435, 30.234306475504805, 0},
                            {27.381285231477534, 51.981691424237283, 33.127293963058733, 0.046141527541821319},
                            {15.273973163308771, 207.91589546487987, 33.583492683999282, 0.99705166454974969}},
                           386,
                           5001};
    ExpectPlanCodeScaled(plan, "01101100001", {1.0, 0.1});
}

// The textbook slope and the wall facing 000 drawn at a tenth of their size and twenty times it
// (faces of 3 to 4 m and of 600 to 800 m, traces of 15 cm to 120 m): the whole chain, every check
// of the report as at full size.
TEST(ChainProperty, FacesOfAFewMetresToAKilometre) {
    for (const double k : {0.1, 20.0}) {
        SCOPED_TRACE("size times " + Num(k));
        Totals totals;
        for (const std::size_t d : {0u, 1u}) {
            DataSetPlan plan = DataSets()[d];
            plan.scale = k;
            plan.width *= k;
            plan.height *= k;
            SCOPED_TRACE("data set " + std::to_string(plan.seed));
            std::mt19937 random(plan.seed);
            const auto traces = MakeTraces(plan, random);
            auto codes = RemovableCodes(plan);
            std::shuffle(codes.begin(), codes.end(), random);
            codes.resize(std::min<std::size_t>(codes.size(), 2));
            for (const auto& [code, sliding] : codes)
                RunCode(plan, traces, code, sliding, totals);
        }
        EXPECT_GE(totals.blocks, 5);
        EXPECT_GE(totals.unions, 1);
    }
}

TEST(ChainProperty, SlopesFacingEastAndNorthWest) {
    const Totals totals = RunDataSets(6, 8);
    EXPECT_GE(totals.codes, 3);
    EXPECT_GE(totals.blocks, 10);
    EXPECT_GE(totals.unions, 3);
    EXPECT_GE(totals.planar, 5);
}

// The steep wall of six families: two traces of one family run nearly in line on the map (some
// millimetres apart and a few hundredths of a degree turned, so two lines, not one) and bound
// blocks of one union of about a hundred convex blocks by planes some hundredths of a millimetre
// apart.
TEST(ChainProperty, SteepWallWithSixFamilies) {
    const Totals totals = RunDataSets(4, 5);
    EXPECT_GE(totals.codes, 3);
    EXPECT_GE(totals.largest, 90);
}

// The slope of eight families, whose families 4 and 8 meet along a horizontal line.
TEST(ChainProperty, SlopeWithEightFamilies) {
    const Totals totals = RunDataSets(5, 6);
    EXPECT_GE(totals.codes, 3);
    EXPECT_GE(totals.unions, 10);
}

// Slopes whose unions once came out with an open surface: short pieces of edges that meet at an
// angle (1010), two cuts of one corner a little apart on the line where two faces meet (1020), an
// edge lying in the face of a narrow wedge (1031), unions metres across whose small blocks have
// corners a few hundredths of a millimetre apart (1044, 1052), faces a few hundredths of a
// millimetre wide (1056, 1061, 1086). Each runs the one removable code that showed it.
TEST(ChainProperty, UnionsWithCloseCornersAndNarrowWedgesClose) {
    const std::vector<std::pair<DataSetPlan, std::string>> cases{
        {{78.954873500311606,
          230.08933219667833,
          29.534658804450949,
          7.4757124026859216,
          {{71.006568476576263, 187.70756550626174, 29.10883214242677, 0.2705623138691477},
           {44.666129928703235, 297.81586347763562, 27.718532221987392, 0.10024028146700842},
           {49.822882677590876, 208.91370751712822, 30.766745757825792, 0},
           {33.692260019528121, 323.05053439954969, 27.323067081895022, 0.40899384826306501},
           {79.654444964340271, 188.26898229920022, 29.216321150984459, 0}},
          283,
          1010},
         "10011"},
        {{64.370801408201729,
          229.45035448764062,
          36.457653621785951,
          23.585806886246282,
          {{26.346575698094178, 299.02217572588245, 25.718645389072588, 0.51813357901192214},
           {63.34668567031332, 133.75947391291695, 27.610497154322594, 0.41593878435852638},
           {50.904932148658801, 325.62121298004473, 28.868008286903336, 0.025960622451447049},
           {45.432233123327677, 255.7245603472422, 31.043915733378039, 0.058638829065010639},
           {52.246716697871769, 249.05800135325052, 33.861320457717547, 0.89086957165701941}},
          277,
          1020},
         "10100"},
        {{76.09328124673597,
          259.78732021811379,
          42.123599554468164,
          19.709961011159372,
          {{25.700550263097171, 201.63183990896408, 33.288817735874616, 0.50709024593089447},
           {70.663555656350326, 29.949440465499634, 31.473187354585811, 0},
           {74.41067776629518, 287.13216628006171, 27.058858942261036, 0.19477185776958231},
           {47.906046178011565, 72.157236427395063, 28.900078313961611, 0.37769063217381643},
           {72.284406278013591, 252.2060433169128, 32.836771982689115, 0.057538418912458048},
           {65.849429986193826, 207.73681010623571, 28.00091015868297, 0.57887200118698146},
           {52.536255855550998, 302.34758244147696, 30.644672935373428, 0.034556248237042952}},
          256,
          1031},
         "1001010"},
        // Faces a few hundredths of a millimetre wide and many centimetres long (a step between two
        // planes of one family, a small triangle on the excavation face) bound their blocks too.
        {{32.468980542134183,
          240.71704437099066,
          11.814382677019516,
          11.801405770782857,
          {{57.9388826268383, 243.65382521029639, 31.010844006156198, 0.80205673067064032},
           {75.591505719502408, 231.60091526631007, 31.91031494792588, 0},
           {63.636016277627128, 128.61404453229835, 32.445153332839055, 0},
           {62.110255423807757, 79.940197691061826, 27.77607346359601, 0.98730964758160888},
           {50.76792096770351, 205.03312302611522, 31.25703891094993, 0.92892503852513397},
           {79.676637808589447, 110.4701292984906, 30.901375088008844, 0.31821856776795132},
           {25.992348986739103, 304.98822998536389, 29.22501484318698, 0.28936007695187405},
           {59.93340494409545, 141.49181896602065, 27.037346877846073, 0}},
          282,
          1056},
         "00110101"},
        {{67.648516671023685,
          18.415698409520544,
          23.526023813189759,
          12.28317283676726,
          {{12.318989544485536, 18.823909012042989, 33.925519900672171, 0.19787942620302965},
           {63.346401209952504, 210.41603363333945, 34.320719613356573, 0},
           {89.48975992286465, 310.82479808587846, 33.730086279774966, 0.15487847640234603},
           {18.441861603051848, 18.817970534335966, 28.119295459598291, 0},
           {54.647589336588311, 320.70883865295269, 33.357343712638347, 0.72269842346853619},
           {10.527234258276115, 15.661619209449157, 26.441213394132863, 0}},
          274,
          1061},
         "110011"},
        {{33.433835656568647,
          81.979378557698013,
          19.804394756897619,
          14.533842542453128,
          {{50.423146243053701, 43.902108674227101, 31.230011775077919, 0},
           {79.758204859269753, 79.640427936795902, 32.496028896230413, 0},
           {12.547933069988161, 186.01417290527999, 33.65803943924233, 0},
           {86.59638001417386, 172.7095090106678, 26.906921307428547, 0.75494189720126537},
           {72.893417508571389, 214.58962545104373, 25.408479547491055, 0},
           {66.77948438008319, 354.44222063230495, 32.256131923781808, 0}},
          272,
          1086},
         "000001"},
        {{67.912598947748819,
          320.33726413205204,
          15.708088722034237,
          10.160906271180238,
          {{47.161450399639307, 224.0975204007288, 34.047182149110142, 0},
           {57.021761733259126, 18.16887406596954, 32.40919409584761, 0},
           {69.056521664411292, 108.76536402789544, 32.743316930252647, 0.90873864490898248},
           {53.833826992148232, 155.87028234736263, 28.744845892131774, 0.25746503008215654},
           {24.225587627545018, 346.50150168263355, 26.984011511302953, 0},
           {45.945478494387061, 144.54093419227817, 28.790215131061711, 0.9850957269964451}},
          175,
          1044},
         "001101"},
        {{89.596840636788613,
          154.75505213652033,
          14.064381653979336,
          5.1609750518845354,
          {{85.459328521783078, 279.54985715044143, 30.2429854362023, 0},
           {54.598040855541392, 228.42523025885757, 27.808788912685202, 0.90925340237097807},
           {34.543091390587016, 175.79445260827151, 31.961209295664514, 0.83476995814073485},
           {15.787552574465149, 330.32314550101438, 33.029762739731673, 0.25507145458022695},
           {68.217882735404373, 53.528233296773401, 29.718214554414864, 0}},
          269,
          1052},
         "11011"},
    };
    for (const auto& [plan, code] : cases)
        EXPECT_GE(RunPlanCode(plan, code).unions, 1);
}

// Slopes where short edges of other faces cross close to the planes of a family. On eight
// families (67.7/011) they formed a loose piece on family 6 that turns a corner ("Contorno di una
// faccia non chiuso"), and on family 4 a corner of a face of another family, 0.07 mm off the
// plane, split a small face in two. On eleven families (72.4/197) an edge of another face passes
// 0.07 mm from a face's outline on family 3: the corner made where they pass lies midway, off the
// family's plane, and the outline must keep it. Each left the union's surface open.
TEST(ChainProperty, ShortEdgesCrossingAFamilysPlanesStayOffItsFaces) {
    const std::vector<std::pair<DataSetPlan, std::string>> cases{
        {{67.70380508684201, 11.034452679136155, 47.362506202056572, 16.58001234718321,
          {{29.220546906377379, 297.15127715383755, 32.755498215709707, 0.58785592329751513},
           {72.497684424283307, 38.312423739263565, 32.141148221544846, 0.11422202907962098},
           {35.705771252095595, 180.43680229647376, 30.289050393104304, 0.9229911715966338},
           {58.963584287717062, 6.2770227881054614, 26.869416482023528, 0.94985803353605347},
           {17.719442674264112, 58.911392787417419, 25.296751287981358, 0},
           {51.983069987225065, 160.93627738039345, 29.193000944207903, 0},
           {81.423032639662864, 238.43611374563548, 31.932560836892627, 0},
           {16.742685547990824, 38.055907153948851, 30.830158651460096, 0.21105564611807556}},
          198,
          1130},
         "00101111"},
        {{72.394521126787936, 196.80123556015167, 20.224216892506945, 13.965092535861185,
          {{22.554237610142458, 183.80701480379849, 28.223154126445024, 0.85754195557493318},
           {30.553070622023355, 322.46001303474083, 29.361210655658397, 0},
           {48.178769082996794, 349.74433668608191, 30.267954310288935, 0},
           {64.726648449409709, 85.574645693962935, 33.115603068992215, 0.69210725077344026},
           {87.397234988170595, 97.080849292796827, 27.273823803618637, 0},
           {33.603272953999266, 266.38566001072331, 27.58909956571754, 0},
           {75.926930252985997, 191.58121915728148, 31.660559461995383, 0.62449287500401596},
           {37.356708533847709, 47.046640859818289, 28.55119418151768, 0.49621523089257202},
           {15.239346132128423, 183.97951020952252, 28.898065435661664, 0.62127900529609337},
           {11.976935551537165, 212.12817415840937, 34.249105811909217, 0},
           {48.665224290799024, 274.23480183748256, 34.545723810086052, 0.84566450731973997}},
          206,
          5307},
         "01110001001"},
    };
    for (const auto& [plan, code] : cases)
        EXPECT_GT(RunPlanCode(plan, code).blocks, 0);
}

// Slopes of six to nine families where regsplit put one trace's plane through two of the map's
// points (four decimals) a few micrometres apart: a short side, its direction too rough to be
// known as on the same line, or another region further along the trace (62.7/230). The blocks'
// faces on it lay apart by that much, and the union's surface did not close.
TEST(ChainProperty, FacesOnOneTraceLieOnOnePlane) {
    const std::vector<std::pair<DataSetPlan, std::string>> cases{
        {{54.640132124935185, 40.092437992614784, 59.757687417512869, 7.3546125298976177,
          {{56.355908491017175, 176.22001092440769, 25.242621306245322, 0.73352832080438501},
           {40.379640956345732, 341.18050236396357, 31.089643174526529, 0},
           {66.347967776425406, 75.28721327774339, 27.519787530217414, 0.7623625637310808},
           {17.684668036646713, 85.612956111141031, 32.325101788045593, 0.19103312870720132},
           {85.768340663253014, 53.04947988615384, 25.25224615722696, 0},
           {77.974958314451911, 358.89160467254538, 32.191891150769933, 0.54310672972412122},
           {89.458516206319572, 345.42310337391706, 28.339751889562102, 0},
           {73.362168743040797, 83.938701366618773, 25.207456529642315, 0},
           {52.262053875957989, 336.94246034102372, 27.261735032658184, 0}},
          197,
          5009},
         "100000000"},
        {{56.24278082711966, 350.0619839630491, 29.908313736479002, 15.371508928806595,
          {{62.271674911345059, 199.05170567797092, 25.019611773812041, 0},
           {23.248999943914136, 344.87260347352054, 27.863920908898589, 0},
           {61.760325565431316, 257.18562850287947, 27.712544549001578, 0.84563416734219587},
           {87.468715229669783, 307.90204450848699, 29.324804608977409, 0.20916283957314963},
           {81.689503053259784, 350.43009237051331, 25.397976609616187, 0},
           {21.451321065790975, 224.40083677577758, 34.842232352016723, 0.14935809606020889}},
          446,
          5135},
         "100001"},
        {{62.100574615028158, 302.82295628378733, 16.34478706935473, 21.447327257148963,
          {{56.982736170147071, 74.513987294927702, 26.926108040346204, 0.35944125282964295},
           {82.843146234431913, 165.12288583128705, 26.613529914350725, 0},
           {40.060144555340464, 141.03910810079151, 25.58406926495844, 0.59329640189065802},
           {25.591505852930911, 246.04612690864539, 26.875409229989629, 0},
           {58.189632194328411, 231.68650976833865, 29.29979977677716, 0.88610276456055148},
           {72.543805166216856, 319.51505602815303, 25.976511185098204, 0},
           {81.945653761091876, 208.97371131345011, 33.584068944861158, 0.50183872747392644},
           {11.396831770430083, 59.838750421960945, 32.30008483084417, 0}},
          203,
          5142},
         "11101011"},
        {{50.239170701069483, 41.069282858228824, 25.831880290616454, 22.764271544675648,
          {{35.383843908291965, 307.92660135309245, 27.066978976225041, 0.074214620693177774},
           {25.025956777460127, 349.7950306824755, 26.460387270650457, 0},
           {25.535889531423415, 14.522982718550001, 31.696648179940567, 0},
           {79.201793733118095, 97.704670068426978, 32.640268501571754, 0},
           {40.564589737189145, 111.18275172812521, 26.514803458442902, 0},
           {72.216624742185601, 186.60527180649788, 28.88614139860524, 0},
           {82.885007667022165, 50.541250480545273, 27.129407187404102, 0.22892063507652888},
           {52.581942434128095, 108.72362059059513, 25.154116609751071, 0.57019748517719737}},
          350,
          5176},
         "10000100"},
        {{62.733762189671744, 230.49629541017777, 46.748580887904843, 21.602949127223432,
          {{48.069114636226601, 177.42227115178488, 30.574478161789276, 0},
           {31.041323431751131, 285.57028603535207, 25.869214623630572, 0},
           {88.247448596736774, 36.854992990581223, 29.728941027037077, 0.72992820182669871},
           {46.671134317846743, 88.142083196643284, 28.160897355239896, 0},
           {85.708006835014473, 345.59049935191854, 28.108683121365399, 0},
           {51.504884366365637, 325.38106732834694, 25.148181785232499, 0},
           {80.614628776553388, 108.08731757700197, 28.475952350136176, 0}},
          428,
          5252},
         "1011111"},
    };
    for (const auto& [plan, code] : cases)
        EXPECT_GE(RunPlanCode(plan, code).unions, 1);
}

// A wall of twelve families (85.2/228) whose key blocks include slivers 8 to 15 km long, their
// planes meeting at angles of a few thousandths of a degree: the edges of those faces must not
// pass for edges along another family, whose outline would then climb metres between its planes.
TEST(ChainProperty, SliversKilometresLongKeepEveryFace) {
    const DataSetPlan plan{85.184387869670317, 228.41699375910872, 54.381460272956204, 7.2082417075325944,
                           {{72.238010877986127, 32.965190038732644, 34.165642168743318, 0},
                            {53.534552072052634, 258.3127983751844, 33.625783422617516, 0.65145956150854933},
                            {27.789403834501783, 7.5303764474405535, 31.883828523269848, 0.91376729737783624},
                            {16.37822741507545, 99.885221210900625, 31.962843546668097, 0},
                            {26.407582797480277, 309.34141179124418, 26.757907205737304, 0},
                            {66.853534855766497, 189.02460915512961, 31.655860073467789, 0},
                            {30.849681194221116, 20.206968083095553, 32.024183406747674, 0},
                            {59.582826355782721, 73.083690586722398, 31.077233194219041, 0},
                            {17.277795257398658, 111.37122321303131, 29.596164961313079, 0.69646908565315702},
                            {63.678673266717254, 304.67958525357182, 33.761194723386872, 0},
                            {88.103252715962185, 169.23404322444841, 27.50625990344421, 0},
                            {57.246258905790668, 94.668164511365433, 25.715949524853944, 0}},
                           474,
                           5406};
    EXPECT_GE(RunPlanCode(plan, "101111111111").unions, 1);
}

} // namespace

// Areas of a million square metres and more. A wall 2 km wide with 150 traces hundreds of metres
// long: tracemap writes the area of each region whole in B.mr and in its listing, equal to the area
// of the region's outline computed here from the intersection points; regsplit reads it back into its
// listing; the region's blocks go through blkgeom and blksafe.
TEST(ChainProperty, RegionsOfAMillionSquareMetresAreWrittenWholeAndReadBack) {
    DataSetPlan plan = DataSets()[1];
    plan.width = 2000;
    plan.height = 1000;
    plan.traces = 150;
    plan.scale = 100;
    std::mt19937 random(plan.seed);
    const auto traces = MakeTraces(plan, random);
    const auto tokens = [](const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string t; in >> t;)
            out.push_back(t);
        return out;
    };
    int large = 0;
    for (const auto& [code, sliding] : RemovableCodes(plan)) {
        SCOPED_TRACE(code);
        orvelt::testing_support::UniqueTempFolder folder("blksafe-large");
        const ChainRun run = RunChain(folder.path(), plan, traces, code, sliding);
        const std::string base = (folder.path() / "B").string();
        std::vector<std::string> points, regions, regsplitListing;
        ASSERT_TRUE(orvelt::ReadTextLines(base + ".p", points).ok());
        ASSERT_TRUE(orvelt::ReadTextLines(base + ".mr", regions).ok());
        ASSERT_TRUE(orvelt::ReadTextLines(base + ".cvo", regsplitListing).ok());
        orvelt::tracemap::MemoryScratch scratch;
        const auto maps =
            orvelt::tracemap::RunTracemap(orvelt::outside::TraceMapInputLines(MapInput(plan, traces, code)), scratch);
        // The listing's region records, in order: their areas as written.
        std::vector<std::string> listed;
        for (const std::string& line : maps.listing)
            if (line.rfind(" MAX REG. N.=", 0) == 0)
                listed.push_back(tokens(line.substr(line.find(" AREA=") + 6)).at(0));
        // The trace-map page reads every region of the listing.
        const auto scan = orvelt::pages::ScanTraceMapListing(maps.listing);
        EXPECT_EQ(scan.regions.size(), listed.size());
        EXPECT_EQ(scan.regionsWithoutPoints, 0);
        // The first pass of B.mr: each region's header (number and node count in five columns each,
        // then area, BX, BY between blanks), its nodes and side families, 16 to a line.
        std::size_t at = 3, region = 0;
        while (at < regions.size() && regions[at].size() > 10 &&
               orvelt::ParseInteger(regions[at].substr(0, 5)) && orvelt::ParseInteger(regions[at].substr(5, 5))) {
            const std::string& header = regions[at];
            const int nodes = static_cast<int>(*orvelt::ParseInteger(header.substr(5, 5)));
            const std::vector<std::string> reals = tokens(header.substr(10));
            ASSERT_EQ(reals.size(), 3u) << header;
            std::vector<double> xs, ys;
            for (int k = 0; k < nodes; ++k) {
                const std::string& row = regions[at + 1 + static_cast<std::size_t>(k / 16)];
                const auto node = orvelt::ParseInteger(row.substr(static_cast<std::size_t>(5 * (k % 16)), 5));
                ASSERT_TRUE(node.has_value()) << row;
                const std::string& point = points.at(3 + static_cast<std::size_t>(*node));
                xs.push_back(Parse(point.substr(5, 10)));
                ys.push_back(Parse(point.substr(15, 10)));
            }
            double twice = 0;
            for (std::size_t k = 0; k + 1 < xs.size(); ++k)
                twice += xs[k] * ys[k + 1] - xs[k + 1] * ys[k];
            const double area = std::fabs(twice) / 2;
            EXPECT_EQ(reals[0].find('*'), std::string::npos) << header;
            EXPECT_NEAR(Parse(reals[0]), area, 1e-5 * area + 0.01) << header;
            ASSERT_LT(region, listed.size());
            EXPECT_NEAR(Parse(listed[region]), Parse(reals[0]), 0.006) << listed[region];
            if (area >= 1e6) {
                ++large;
                // Fields apart: a blank before the area; regsplit lists the area it read, whole.
                EXPECT_EQ(header[10], ' ') << header;
                bool read = false;
                for (const std::string& line : regsplitListing)
                    read = read || (line.rfind(" ireg=", 0) == 0 && line.find(reals[0]) != std::string::npos);
                EXPECT_TRUE(read) << reals[0];
                // The region's blocks went through blkgeom and blksafe.
                ASSERT_FALSE(run.solids.empty());
                const Report r = ReadReport(base + ".FOS");
                EXPECT_FALSE(r.blocks.empty());
            }
            at += 1 + static_cast<std::size_t>((nodes + 15) / 16) + static_cast<std::size_t>((nodes - 1 + 15) / 16);
            ++region;
        }
    }
    EXPECT_GT(large, 0);
}
