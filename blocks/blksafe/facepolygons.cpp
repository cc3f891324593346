#include "blocks/blksafe/facepolygons.h"

#include "base/fixedcol.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "blocks/blksafe/stability.h"
#include "blocks/geometry/location.h"
#include "blocks/geometry/polygon.h"
#include "blocks/geometry/vector3.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

namespace orvelt::blksafe {

using namespace orvelt::geometry;

namespace {

constexpr double kTol = kBlksafeTolerance;

struct ChainWork {
    const std::vector<Segment>& segments;
    std::vector<int> entries; // signed 1-based segment numbers

    const Segment& Seg(int e) const { return segments[static_cast<std::size_t>(std::abs(e) - 1)]; }
    Vector3 Start(int e) const { return e > 0 ? Seg(e).p1 : Seg(e).p2; }
    Vector3 End(int e) const { return e > 0 ? Seg(e).p2 : Seg(e).p1; }
};

// Marks the segments that meet another one at an end point in a plane parallel to the family.
std::vector<int> MarkedSegments(const std::vector<Segment>& segs, const Vector3& normal, double lt) {
    const std::size_t count = segs.size();
    std::vector<bool> marked(count, false);
    for (std::size_t s = 0; s + 1 < count; ++s) {
        Vector3 ds = VecSub(segs[s].p2, segs[s].p1);
        if (!VecNormalize(ds)) {
            continue; // a segment of no length spans no plane
        }
        for (std::size_t t = s + 1; t < count; ++t) {
            const bool touch =
                PointsCoincide(segs[t].p1, segs[s].p1, lt) || PointsCoincide(segs[t].p1, segs[s].p2, lt) ||
                PointsCoincide(segs[t].p2, segs[s].p1, lt) || PointsCoincide(segs[t].p2, segs[s].p2, lt);
            if (!touch) {
                continue;
            }
            Vector3 dt = VecSub(segs[t].p2, segs[t].p1);
            if (!VecNormalize(dt)) {
                continue;
            }
            Vector3 c = VecCross(dt, ds);
            if (!VecNormalize(c)) {
                continue; // two segments on one line span no plane
            }
            if (VecSameOrOpposite(c, normal, kTol)) {
                marked[s] = true;
                marked[t] = true;
            }
        }
    }
    std::vector<int> list;
    for (std::size_t s = 0; s < count; ++s) {
        if (marked[s]) {
            list.push_back(static_cast<int>(s) + 1);
        }
    }
    return list;
}

// Orders the entries so that each starts where the one before it ends, as far as they link.
void ChainEntries(ChainWork& w, double lt) {
    std::vector<int>& e = w.entries;
    for (std::size_t i = 0; i + 1 < e.size(); ++i) {
        const Vector3 end = w.End(e[i]);
        for (std::size_t j = i + 1; j < e.size(); ++j) {
            const Segment& s = w.Seg(e[j]);
            if (PointsCoincide(end, s.p1, lt)) {
                std::swap(e[i + 1], e[j]);
                break;
            }
            if (PointsCoincide(end, s.p2, lt)) {
                std::swap(e[i + 1], e[j]);
                e[i + 1] = -e[i + 1];
                break;
            }
        }
    }
}

// Where P lies against a closed polygon of the plane with the given normal: 1 inside, 0 on an edge
// within tol, -1 outside. The polygon is seen across the largest component of the normal.
int PointAgainstPolygon(const Vector3& P, const std::vector<Vector3>& polygon, const Vector3& normal,
                        double tol) {
    const double ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
    const auto uv = [&](const Vector3& v) {
        if (az >= ax && az >= ay) {
            return std::pair<double, double>{v.x, v.y};
        }
        if (ay >= ax) {
            return std::pair<double, double>{v.x, v.z};
        }
        return std::pair<double, double>{v.y, v.z};
    };
    const auto [pu, pw] = uv(P);
    bool inside = false;
    for (std::size_t k = 0; k + 1 < polygon.size(); ++k) {
        const Vector3& A = polygon[k];
        const Vector3& B = polygon[k + 1];
        // On the edge: within tol of the segment, in space.
        const Vector3 d = VecSub(B, A);
        const double len2 = VecDot(d, d);
        const double t = len2 > 0.0 ? std::clamp(VecDot(VecSub(P, A), d) / len2, 0.0, 1.0) : 0.0;
        if (VecDistance(P, VecAdd(A, VecScale(d, t))) <= tol) {
            return 0;
        }
        const auto [au, aw] = uv(A);
        const auto [bu, bw] = uv(B);
        if ((aw > pw) != (bw > pw)) {
            const double u = au + (pw - aw) * (bu - au) / (bw - aw);
            if (u > pu) {
                inside = !inside;
            }
        }
    }
    return inside ? 1 : -1;
}

} // namespace

bool LoopInsideLoop(const std::vector<Vector3>& inner, const std::vector<Vector3>& outer, double tol) {
    if (inner.size() < 4 || outer.size() < 4) {
        return false;
    }
    const Vector3 normal = PolygonUnitNormal(outer);
    if (normal == kZeroVector) {
        return false;
    }
    bool strictly = false;
    for (const Vector3& v : inner) {
        // The same plane, and no corner outside.
        if (std::fabs(VecDot(normal, VecSub(v, outer.front()))) > tol) {
            return false;
        }
        const int where = PointAgainstPolygon(v, outer, normal, tol);
        if (where < 0) {
            return false;
        }
        strictly = strictly || where > 0;
    }
    if (!strictly) {
        // Every corner on the outer loop's edges: inside only when some edge's midpoint is.
        for (std::size_t k = 0; k + 1 < inner.size() && !strictly; ++k) {
            const Vector3 m = VecScale(VecAdd(inner[k], inner[k + 1]), 0.5);
            const int where = PointAgainstPolygon(m, outer, normal, tol);
            if (where < 0) {
                return false;
            }
            strictly = where > 0;
        }
    }
    return strictly;
}

std::vector<int> EnclosingFaces(const std::vector<FacePolygon>& faces, double tol) {
    std::vector<int> enclosing(faces.size(), -1);
    for (std::size_t h = 0; h < faces.size(); ++h) {
        if (!(faces[h].area < 0.0)) {
            continue;
        }
        double best = 0.0;
        for (std::size_t f = 0; f < faces.size(); ++f) {
            if (f == h || faces[f].family != faces[h].family || !(faces[f].area > 0.0)) {
                continue;
            }
            if ((enclosing[h] < 0 || faces[f].area < best) &&
                LoopInsideLoop(faces[h].vertices, faces[f].vertices, tol)) {
                enclosing[h] = static_cast<int>(f);
                best = faces[f].area;
            }
        }
    }
    return enclosing;
}

namespace {

// Turns the loops of one family that lie inside an odd number of other loops of the same plane
// into holes: reversed, so that their area counts negative and their edges run against the outer
// loop's turning sense.
void MarkHoles(std::vector<FacePolygon>& loops, std::size_t first, const Vector3& normal, double tol) {
    std::vector<int> depth(loops.size(), 0);
    for (std::size_t i = first; i < loops.size(); ++i) {
        for (std::size_t j = first; j < loops.size(); ++j) {
            if (i != j && std::fabs(loops[i].area) < std::fabs(loops[j].area) &&
                LoopInsideLoop(loops[i].vertices, loops[j].vertices, tol)) {
                ++depth[i];
            }
        }
    }
    for (std::size_t i = first; i < loops.size(); ++i) {
        if (depth[i] % 2 == 1) {
            std::reverse(loops[i].vertices.begin(), loops[i].vertices.end());
            loops[i].area = PolygonArea(loops[i].vertices, normal, kTol);
        }
    }
}

} // namespace

std::vector<FacePolygon> BuildFacePolygons(const BlksafeInputs& inputs, std::vector<ReportNote>& notes,
                                           const Translator& Translate) {
    const double lt = inputs.lengthTolerance;
    std::vector<FacePolygon> faces;
    for (int k = 1; k <= inputs.FamilyCount(); ++k) {
        const std::size_t familyFirst = faces.size();
        const Vector3 normal = FamilyOutwardNormal(inputs.families[static_cast<std::size_t>(k - 1)],
                                                   PyramidCharacter(inputs.pyramidCode, k));
        ChainWork w{inputs.segments, MarkedSegments(inputs.segments, normal, lt)};
        ChainEntries(w, lt);
        const std::size_t count = w.entries.size();
        std::size_t first = 0;
        while (first < count) {
            // Follow the linked entries from `first` until one ends where `first` starts.
            const Vector3 start = w.Start(w.entries[first]);
            std::size_t last = first;
            bool closed = false;
            for (std::size_t m = first; m < count; ++m) {
                last = m;
                if (m > first && PointsCoincide(w.End(w.entries[m]), start, lt)) {
                    closed = true;
                    break;
                }
                if (m + 1 >= count || !PointsCoincide(w.End(w.entries[m]), w.Start(w.entries[m + 1]), lt)) {
                    break;
                }
            }
            if (!closed) {
                // clang-format off
                notes.push_back({Translate("Contorno di una faccia non chiuso: la faccia non \xE8 stata considerata. Famiglia"), k});
                // clang-format on
                first = last + 1;
                continue;
            }
            std::vector<Vector3> polygon;
            for (std::size_t i = first; i <= last; ++i) {
                polygon.push_back(w.Start(w.entries[i]));
            }
            polygon.push_back(polygon.front());
            OrderPolygonVertices(polygon, lt, polygon.size() * polygon.size() + 4);
            if (PolygonArea(polygon, normal, kTol) < 0.0) {
                std::reverse(polygon.begin(), polygon.end());
            }
            FacePolygon face;
            face.family = k;
            face.area = PolygonArea(polygon, normal, kTol);
            face.vertices = std::move(polygon);
            faces.push_back(std::move(face));
            first = last + 1;
        }
        MarkHoles(faces, familyFirst, normal, lt);
    }
    return faces;
}

double SetAsideTinyBlocks(std::vector<Segment>& segments, std::vector<ReportNote>& notes,
                          const Translator& Translate) {
    const std::size_t n = segments.size();
    std::vector<std::size_t> parent(n);
    for (std::size_t i = 0; i < n; ++i) {
        parent[i] = i;
    }
    const auto root = [&](std::size_t i) {
        while (parent[i] != i) {
            parent[i] = parent[parent[i]];
            i = parent[i];
        }
        return i;
    };
    std::vector<double> length(n);
    for (std::size_t i = 0; i < n; ++i) {
        length[i] = VecDistance(segments[i].p1, segments[i].p2);
    }
    // Segments joined end to end, within blkgeom's tolerance scaled to the shorter of the two.
    for (std::size_t s = 0; s < n; ++s) {
        for (std::size_t t = s + 1; t < n; ++t) {
            const double tol = kBlkgeomTolerance * std::min({1.0, length[s], length[t]});
            const Segment& a = segments[s];
            const Segment& b = segments[t];
            if (PointsCoincide(a.p1, b.p1, tol) || PointsCoincide(a.p1, b.p2, tol) ||
                PointsCoincide(a.p2, b.p1, tol) || PointsCoincide(a.p2, b.p2, tol)) {
                parent[root(s)] = root(t);
            }
        }
    }
    std::vector<Vector3> lo(n, {1E+30, 1E+30, 1E+30}), hi(n, {-1E+30, -1E+30, -1E+30});
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t r = root(i);
        for (const Vector3& p : {segments[i].p1, segments[i].p2}) {
            lo[r] = {std::min(lo[r].x, p.x), std::min(lo[r].y, p.y), std::min(lo[r].z, p.z)};
            hi[r] = {std::max(hi[r].x, p.x), std::max(hi[r].y, p.y), std::max(hi[r].z, p.z)};
        }
    }
    double smallest = 1.0;
    std::vector<Segment> kept;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t r = root(i);
        const double size = VecDistance(lo[r], hi[r]);
        if (size >= kSmallestBlock) {
            kept.push_back(segments[i]);
            smallest = std::min(smallest, size);
        } else if (r == i) {
            const Vector3 at = VecScale(VecAdd(lo[r], hi[r]), 0.5);
            // clang-format off
            notes.push_back({Translate("Un blocco troppo piccolo per essere misurato (meno di 0.01 mm) non \xE8 stato considerato. Posizione") +
                             " " + NumToText(at.x) + " " + NumToText(at.y) + " " + NumToText(at.z), 0});
            // clang-format on
        }
    }
    segments = std::move(kept);
    return kBlksafeTolerance * smallest;
}

std::string FacePolygonsText(const std::vector<FacePolygon>& faces) {
    std::string text;
    for (const FacePolygon& f : faces) {
        AppendLine(text, NumToText(static_cast<double>(f.vertices.size())));
        AppendLine(text, NumToText(static_cast<double>(f.family)));
        AppendLine(text, NumToText(f.area));
        for (const Vector3& v : f.vertices) {
            AppendLine(text, PrintZones({NumToText(v.x), NumToText(v.y), NumToText(v.z)}));
        }
    }
    return text;
}

std::vector<FacePolygon> ReadFacePolygons(const std::string& text, const Translator& Translate) {
    std::vector<double> numbers;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t begin = text.find_first_not_of(" \t\r\n,", i);
        if (begin == std::string::npos) {
            break;
        }
        std::size_t end = text.find_first_of(" \t\r\n,", begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::optional<double> value = ParseNumber(std::string_view(text).substr(begin, end - begin));
        if (!value || !std::isfinite(*value)) {
            throw BlksafeFailure(Translate("Il file delle facce (FOR) non \xE8 leggibile."));
        }
        numbers.push_back(*value);
        i = end;
    }
    std::vector<FacePolygon> faces;
    std::size_t at = 0;
    int slot = 1;
    while (at < numbers.size()) {
        if (at + 3 > numbers.size()) {
            throw BlksafeFailure(Translate("Il file delle facce (FOR) non \xE8 leggibile."));
        }
        const double count = numbers[at];
        if (count < 0 || count != std::floor(count)) {
            throw BlksafeFailure(Translate("Il file delle facce (FOR) non \xE8 leggibile."));
        }
        const double family = numbers[at + 1];
        if (family < 1 || family > kMaxFamilies || family != std::floor(family)) {
            throw BlksafeFailure(Translate("Il file delle facce (FOR) non \xE8 leggibile."));
        }
        FacePolygon f;
        f.family = static_cast<int>(family);
        f.area = numbers[at + 2];
        at += 3;
        if (count * 3 > static_cast<double>(numbers.size() - at)) {
            throw BlksafeFailure(Translate("Il file delle facce (FOR) non \xE8 leggibile."));
        }
        const std::size_t nv = static_cast<std::size_t>(count);
        for (std::size_t v = 0; v < nv; ++v, at += 3) {
            f.vertices.push_back({numbers[at], numbers[at + 1], numbers[at + 2]});
        }
        f.firstSlot = slot;
        slot += static_cast<int>(nv);
        faces.push_back(std::move(f));
    }
    return faces;
}

} // namespace orvelt::blksafe
