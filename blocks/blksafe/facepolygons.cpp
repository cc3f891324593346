#include "blocks/blksafe/facepolygons.h"

#include "base/fixedcol.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "blocks/blksafe/stability.h"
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
std::vector<int> MarkedSegments(const std::vector<Segment>& segs, const Vector3& normal) {
    const std::size_t count = segs.size();
    std::vector<bool> marked(count, false);
    for (std::size_t s = 0; s + 1 < count; ++s) {
        Vector3 ds = VecSub(segs[s].p2, segs[s].p1);
        if (!VecNormalize(ds)) {
            continue; // a segment of no length spans no plane
        }
        for (std::size_t t = s + 1; t < count; ++t) {
            const bool touch = PointsCoincide(segs[t].p1, segs[s].p1, kTol) ||
                               PointsCoincide(segs[t].p1, segs[s].p2, kTol) ||
                               PointsCoincide(segs[t].p2, segs[s].p1, kTol) ||
                               PointsCoincide(segs[t].p2, segs[s].p2, kTol);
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
void ChainEntries(ChainWork& w) {
    std::vector<int>& e = w.entries;
    for (std::size_t i = 0; i + 1 < e.size(); ++i) {
        const Vector3 end = w.End(e[i]);
        for (std::size_t j = i + 1; j < e.size(); ++j) {
            const Segment& s = w.Seg(e[j]);
            if (PointsCoincide(end, s.p1, kTol)) {
                std::swap(e[i + 1], e[j]);
                break;
            }
            if (PointsCoincide(end, s.p2, kTol)) {
                std::swap(e[i + 1], e[j]);
                e[i + 1] = -e[i + 1];
                break;
            }
        }
    }
}

} // namespace

std::vector<FacePolygon> BuildFacePolygons(const BlksafeInputs& inputs, std::vector<ReportNote>& notes,
                                           const Translator& Translate) {
    std::vector<FacePolygon> faces;
    std::size_t vertexTotal = 0;
    for (int k = 1; k <= inputs.FamilyCount(); ++k) {
        const Vector3 normal = FamilyOutwardNormal(inputs.families[static_cast<std::size_t>(k - 1)],
                                                   PyramidCharacter(inputs.pyramidCode, k));
        ChainWork w{inputs.segments, MarkedSegments(inputs.segments, normal)};
        ChainEntries(w);
        const std::size_t count = w.entries.size();
        std::size_t first = 0;
        while (first < count) {
            // Follow the linked entries from `first` until one ends where `first` starts.
            const Vector3 start = w.Start(w.entries[first]);
            std::size_t last = first;
            bool closed = false;
            for (std::size_t m = first; m < count; ++m) {
                last = m;
                if (m > first && PointsCoincide(w.End(w.entries[m]), start, kTol)) {
                    closed = true;
                    break;
                }
                if (m + 1 >= count || !PointsCoincide(w.End(w.entries[m]), w.Start(w.entries[m + 1]), kTol)) {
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
            if (!OrderPolygonVertices(polygon, kTol, static_cast<std::size_t>(kMaxVerticesPerFace))) {
                throw BlksafeFailure(Translate("Una faccia ha pi\xF9 di 300 vertici."));
            }
            if (PolygonArea(polygon, normal, kTol) < 0.0) {
                std::reverse(polygon.begin(), polygon.end());
            }
            FacePolygon face;
            face.family = k;
            face.area = PolygonArea(polygon, normal, kTol);
            face.vertices = std::move(polygon);
            vertexTotal += face.vertices.size();
            if (face.vertices.size() > static_cast<std::size_t>(kMaxVerticesPerFace)) {
                throw BlksafeFailure(Translate("Una faccia ha pi\xF9 di 300 vertici."));
            }
            if (vertexTotal > static_cast<std::size_t>(kMaxVertices)) {
                throw BlksafeFailure(Translate("Le facce dei blocchi hanno pi\xF9 di 1000 vertici."));
            }
            faces.push_back(std::move(face));
            if (faces.size() > static_cast<std::size_t>(kMaxFaces)) {
                throw BlksafeFailure(Translate("Si formano pi\xF9 di 299 facce."));
            }
            first = last + 1;
        }
    }
    return faces;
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
        if (count < 0 || count != std::floor(count) || count > kMaxVerticesPerFace) {
            throw BlksafeFailure(Translate("Il file delle facce (FOR) non \xE8 leggibile."));
        }
        const double family = numbers[at + 1];
        if (family < 1 || family > kMaxFamilies || family != std::floor(family)) {
            throw BlksafeFailure(Translate("Il file delle facce (FOR) non \xE8 leggibile."));
        }
        const std::size_t nv = static_cast<std::size_t>(count);
        FacePolygon f;
        f.family = static_cast<int>(family);
        f.area = numbers[at + 2];
        at += 3;
        if (at + 3 * nv > numbers.size()) {
            throw BlksafeFailure(Translate("Il file delle facce (FOR) non \xE8 leggibile."));
        }
        for (std::size_t v = 0; v < nv; ++v, at += 3) {
            f.vertices.push_back({numbers[at], numbers[at + 1], numbers[at + 2]});
        }
        f.firstSlot = slot;
        slot += static_cast<int>(nv);
        faces.push_back(std::move(f));
    }
    if (faces.size() > static_cast<std::size_t>(kMaxFaces) || slot - 1 > kMaxVertices) {
        throw BlksafeFailure(Translate("Il file delle facce (FOR) non \xE8 leggibile."));
    }
    return faces;
}

} // namespace orvelt::blksafe
