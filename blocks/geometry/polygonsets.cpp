#include "blocks/geometry/polygonsets.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <utility>

#include <geos_c.h>

namespace orvelt::geometry {

double RingArea(const Ring& ring)
{
  double twice = 0.0;
  const std::size_t n = ring.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Point2& p = ring[i];
    const Point2& q = ring[(i + 1) % n];
    twice += p.x * q.y - q.x * p.y;
  }
  return 0.5 * twice;
}

double Area(const PolygonSet& set)
{
  double area = 0.0;
  for (const PolygonWithHoles& p : set) {
    area += std::fabs(RingArea(p.outer));
    for (const Ring& h : p.holes)
      area -= std::fabs(RingArea(h));
  }
  return area;
}

namespace {

extern "C" void KeepGeosMessage(const char* message, void* userdata)
{
  *static_cast<std::string*>(userdata) = message ? message : "";
}

} // namespace

struct PolygonSets::Impl {
  GEOSContextHandle_t ctx = nullptr;
  std::string message;

  Impl() : ctx(GEOS_init_r())
  {
    GEOSContext_setErrorMessageHandler_r(ctx, KeepGeosMessage, &message);
  }
  ~Impl() { GEOS_finish_r(ctx); }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // Owning handle of a GEOS geometry.
  struct Geom {
    GEOSContextHandle_t ctx = nullptr;
    GEOSGeometry* g = nullptr;
    Geom(GEOSContextHandle_t c, GEOSGeometry* geom) : ctx(c), g(geom) {}
    Geom(Geom&& o) noexcept : ctx(o.ctx), g(std::exchange(o.g, nullptr)) {}
    Geom& operator=(Geom&& o) noexcept
    {
      std::swap(ctx, o.ctx);
      std::swap(g, o.g);
      return *this;
    }
    Geom(const Geom&) = delete;
    Geom& operator=(const Geom&) = delete;
    ~Geom()
    {
      if (g)
        GEOSGeom_destroy_r(ctx, g);
    }
    GEOSGeometry* release() { return std::exchange(g, nullptr); }
  };

  static bool Finite(const Ring& r)
  {
    for (const Point2& p : r)
      if (!std::isfinite(p.x) || !std::isfinite(p.y))
        return false;
    return true;
  }

  // A closed GEOS ring of `r`; null for fewer than three corners.
  GEOSGeometry* MakeRing(const Ring& r)
  {
    if (r.size() < 3 || !Finite(r))
      return nullptr;
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(r.size() + 1), 2);
    if (!seq)
      return nullptr;
    for (std::size_t i = 0; i <= r.size(); ++i) {
      const Point2& p = r[i % r.size()];
      GEOSCoordSeq_setXY_r(ctx, seq, static_cast<unsigned>(i), p.x, p.y);
    }
    return GEOSGeom_createLinearRing_r(ctx, seq);
  }

  // A GEOS polygon of `p`, made valid when it is not (a self-crossing ring, a hole outside);
  // null when it has no usable outer ring. A `Made` polygon is taken as valid unchecked.
  Geom MakePolygon(const PolygonWithHoles& p, bool* asGiven = nullptr, Operand is = Operand::Any)
  {
    GEOSGeometry* shell = MakeRing(p.outer);
    if (!shell)
      return {ctx, nullptr};
    std::vector<GEOSGeometry*> holes;
    for (const Ring& h : p.holes)
      if (GEOSGeometry* ring = MakeRing(h))
        holes.push_back(ring);
    Geom poly(ctx, GEOSGeom_createPolygon_r(ctx, shell, holes.data(), static_cast<unsigned>(holes.size())));
    if (!poly.g)
      return poly;
    if (is != Operand::Made && GEOSisValid_r(ctx, poly.g) != 1)
      return Geom(ctx, GEOSMakeValid_r(ctx, poly.g));
    if (asGiven)
      *asGiven = holes.size() == p.holes.size();
    return poly;
  }

  // A multipolygon of the polygons of `set` as they stand: null when one of them has no usable
  // outer ring or the whole is not a valid set (checked unless the set is `Made`).
  Geom MakeValidSet(const std::vector<PolygonWithHoles>& set, Operand is)
  {
    std::vector<GEOSGeometry*> parts;
    bool usable = true;
    for (const PolygonWithHoles& p : set) {
      GEOSGeometry* shell = MakeRing(p.outer);
      if (!shell) {
        usable = false;
        break;
      }
      std::vector<GEOSGeometry*> holes;
      for (const Ring& h : p.holes)
        if (GEOSGeometry* ring = MakeRing(h))
          holes.push_back(ring);
      if (GEOSGeometry* poly = GEOSGeom_createPolygon_r(ctx, shell, holes.data(), static_cast<unsigned>(holes.size())))
        parts.push_back(poly);
      else
        usable = false;
    }
    Geom multi(ctx, GEOSGeom_createCollection_r(ctx, GEOS_MULTIPOLYGON, parts.data(), static_cast<unsigned>(parts.size())));
    if (!multi.g) {
      for (GEOSGeometry* part : parts)
        GEOSGeom_destroy_r(ctx, part);
      return multi;
    }
    if (!usable || (is != Operand::Made && GEOSisValid_r(ctx, multi.g) != 1))
      return Geom(ctx, nullptr);
    return multi;
  }

  // A collection of the polygons of `set` (possibly overlapping or invalid ones, each made valid).
  Geom MakeCollection(const std::vector<PolygonWithHoles>& set)
  {
    std::vector<GEOSGeometry*> parts;
    for (const PolygonWithHoles& p : set) {
      Geom g = MakePolygon(p);
      if (!g.g)
        continue;
      // A ring that encloses nothing is made valid as a line or a point: it covers no area, and
      // mixed with polygons it would turn the union into a collection of another kind. Only the
      // polygons a ring made valid holds are kept.
      const int type = GEOSGeomTypeId_r(ctx, g.g);
      if (type == GEOS_POLYGON) {
        parts.push_back(g.release());
      } else if (type == GEOS_MULTIPOLYGON || type == GEOS_GEOMETRYCOLLECTION) {
        const int count = GEOSGetNumGeometries_r(ctx, g.g);
        for (int i = 0; i < count; ++i) {
          const GEOSGeometry* part = GEOSGetGeometryN_r(ctx, g.g, i);
          const int partType = GEOSGeomTypeId_r(ctx, part);
          if (partType == GEOS_POLYGON || partType == GEOS_MULTIPOLYGON)
            parts.push_back(GEOSGeom_clone_r(ctx, part));
        }
      }
    }
    return Geom(ctx, GEOSGeom_createCollection_r(ctx, GEOS_GEOMETRYCOLLECTION, parts.data(),
                                                 static_cast<unsigned>(parts.size())));
  }

  static Ring ReadRing(GEOSContextHandle_t ctx, const GEOSGeometry* ring, bool counterClockwise)
  {
    Ring out;
    const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(ctx, ring);
    unsigned size = 0;
    if (!seq || !GEOSCoordSeq_getSize_r(ctx, seq, &size) || size < 4)
      return out;
    out.reserve(size - 1);
    for (unsigned i = 0; i + 1 < size; ++i) {
      Point2 p;
      GEOSCoordSeq_getXY_r(ctx, seq, i, &p.x, &p.y);
      out.push_back(p);
    }
    if ((RingArea(out) > 0.0) != counterClockwise)
      std::reverse(out.begin(), out.end());
    return out;
  }

  void Read(const GEOSGeometry* g, PolygonSet& out)
  {
    const int type = GEOSGeomTypeId_r(ctx, g);
    if (type == GEOS_POLYGON) {
      if (GEOSisEmpty_r(ctx, g) == 1)
        return;
      PolygonWithHoles p;
      p.outer = ReadRing(ctx, GEOSGetExteriorRing_r(ctx, g), true);
      if (p.outer.size() < 3)
        return;
      const int nh = GEOSGetNumInteriorRings_r(ctx, g);
      for (int i = 0; i < nh; ++i) {
        Ring h = ReadRing(ctx, GEOSGetInteriorRingN_r(ctx, g, i), false);
        if (h.size() >= 3)
          p.holes.push_back(std::move(h));
      }
      out.push_back(std::move(p));
    } else if (type == GEOS_MULTIPOLYGON || type == GEOS_GEOMETRYCOLLECTION) {
      const int n = GEOSGetNumGeometries_r(ctx, g);
      for (int i = 0; i < n; ++i)
        Read(GEOSGetGeometryN_r(ctx, g, i), out);
    }
    // Points and lines (touching corners, shared edges) carry no area and are left out.
  }
};

namespace {

// The largest circle inside a polygon by branch and bound over square cells: a cell is split while
// a point in it could lie farther from the boundary, by more than the tolerance, than the best
// cell centre so far. The search starts from a grid of squares as wide as the polygon's box is
// narrow and from the polygon's centroid, and takes the most promising cell first. The distance
// to the boundary is found through a grid of the edges.
class InscribedCircle {
public:
  InscribedCircle(const PolygonWithHoles& p, double tolerance) : tolerance_(tolerance)
  {
    const auto addRing = [&](const Ring& r) {
      for (std::size_t i = 0; i < r.size(); ++i)
        edges_.push_back({r[i], r[(i + 1) % r.size()]});
    };
    addRing(p.outer);
    for (const Ring& h : p.holes)
      addRing(h);
    for (const Point2& q : p.outer) {
      lox_ = std::min(lox_, q.x);
      hix_ = std::max(hix_, q.x);
      loy_ = std::min(loy_, q.y);
      hiy_ = std::max(hiy_, q.y);
    }
    // Edge grid: a cell for about four edges.
    const double w = hix_ - lox_, h = hiy_ - loy_;
    const double side = std::sqrt(std::max(w * h, 1e-300) * 4 / static_cast<double>(std::max<std::size_t>(edges_.size(), 1)));
    nx_ = std::clamp(static_cast<int>(w / side) + 1, 1, 64);
    ny_ = std::clamp(static_cast<int>(h / side) + 1, 1, 64);
    cw_ = w / nx_;
    ch_ = h / ny_;
    cells_.assign(static_cast<std::size_t>(nx_ * ny_), {});
    for (std::size_t e = 0; e < edges_.size(); ++e) {
      const Edge& g = edges_[e];
      const int x0 = CellX(std::min(g.a.x, g.b.x)), x1 = CellX(std::max(g.a.x, g.b.x));
      const int y0 = CellY(std::min(g.a.y, g.b.y)), y1 = CellY(std::max(g.a.y, g.b.y));
      for (int cx = x0; cx <= x1; ++cx)
        for (int cy = y0; cy <= y1; ++cy)
          cells_[static_cast<std::size_t>(cx * ny_ + cy)].push_back(e);
    }
    seen_.assign(edges_.size(), 0);
    boxes_.reserve(edges_.size());
    for (const Edge& g : edges_)
      boxes_.push_back({std::min(g.a.x, g.b.x), std::max(g.a.x, g.b.x), std::min(g.a.y, g.b.y), std::max(g.a.y, g.b.y)});
  }

  bool Usable() const
  {
    return std::isfinite(lox_) && std::isfinite(hix_) && std::isfinite(loy_) && std::isfinite(hiy_) && !edges_.empty();
  }

  Point2 Centre(const Point2& centroid)
  {
    std::priority_queue<Cell> queue;
    const double cellSize = std::min(hix_ - lox_, hiy_ - loy_);
    const double half = cellSize / 2.0;
    if (cellSize != 0)
      for (double x = lox_; x < hix_; x += cellSize)
        for (double y = loy_; y < hiy_; y += cellSize)
          queue.emplace(x + half, y + half, half, Signed(x + half, y + half));
    Cell best(centroid.x, centroid.y, 0, Signed(centroid.x, centroid.y));
    while (!queue.empty()) {
      const Cell cell = queue.top();
      queue.pop();
      if (cell.distance > best.distance)
        best = cell;
      if (cell.maxDistance - best.distance > tolerance_) {
        const double h2 = cell.half / 2;
        queue.emplace(cell.x - h2, cell.y - h2, h2, Signed(cell.x - h2, cell.y - h2));
        queue.emplace(cell.x + h2, cell.y - h2, h2, Signed(cell.x + h2, cell.y - h2));
        queue.emplace(cell.x - h2, cell.y + h2, h2, Signed(cell.x - h2, cell.y + h2));
        queue.emplace(cell.x + h2, cell.y + h2, h2, Signed(cell.x + h2, cell.y + h2));
      }
    }
    return {best.x, best.y};
  }

private:
  struct Edge {
    Point2 a, b;
  };
  struct Box {
    double lox, hix, loy, hiy;
  };
  struct Cell {
    Cell(double cx, double cy, double h, double d) : x(cx), y(cy), half(h), distance(d), maxDistance(d + h * 1.4142135623730951) {}
    double x, y, half, distance, maxDistance;
    bool operator<(const Cell& o) const { return maxDistance < o.maxDistance; }
  };

  int CellX(double x) const { return std::clamp(static_cast<int>(std::floor((x - lox_) / cw_)), 0, nx_ - 1); }
  int CellY(double y) const { return std::clamp(static_cast<int>(std::floor((y - loy_) / ch_)), 0, ny_ - 1); }

  static double PointDistance(double px, double py, const Point2& q)
  {
    const double dx = px - q.x, dy = py - q.y;
    return std::sqrt(dx * dx + dy * dy);
  }
  static double SegmentDistance(double px, double py, const Point2& a, const Point2& b)
  {
    if (a.x == b.x && a.y == b.y)
      return PointDistance(px, py, a);
    const double len2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
    const double r = ((px - a.x) * (b.x - a.x) + (py - a.y) * (b.y - a.y)) / len2;
    if (r <= 0.0)
      return PointDistance(px, py, a);
    if (r >= 1.0)
      return PointDistance(px, py, b);
    const double s = ((a.y - py) * (b.x - a.x) - (a.x - px) * (b.y - a.y)) / len2;
    return std::fabs(s) * std::sqrt(len2);
  }

  // Distance to the nearest edge: the grid's cells in rings around the point's cell until no
  // nearer edge can lie farther out.
  double Distance(double px, double py)
  {
    ++stamp_;
    double best = std::numeric_limits<double>::infinity();
    double bestSquared = best;
    const int cx = CellX(px), cy = CellY(py);
    const int reach = std::max(nx_, ny_);
    const auto visit = [&](int i, int k) {
      if (i < 0 || k < 0 || i >= nx_ || k >= ny_)
        return;
      for (std::size_t e : cells_[static_cast<std::size_t>(i * ny_ + k)]) {
        if (seen_[e] == stamp_)
          continue;
        seen_[e] = stamp_;
        // An edge whose box lies farther than the nearest edge so far (with room for rounding)
        // cannot be nearer.
        const Box& b = boxes_[e];
        const double bx = std::max({b.lox - px, px - b.hix, 0.0});
        const double by = std::max({b.loy - py, py - b.hiy, 0.0});
        if (bx * bx + by * by > bestSquared)
          continue;
        best = std::min(best, SegmentDistance(px, py, edges_[e].a, edges_[e].b));
        bestSquared = best * best * (1 + 1e-9);
      }
    };
    for (int ring = 0; ring <= reach; ++ring) {
      // The cells of the square's border only: its columns from bottom to top, the middle ones
      // at both ends.
      for (int i = std::max(cx - ring, 0); i <= std::min(cx + ring, nx_ - 1); ++i) {
        if (i == cx - ring || i == cx + ring) {
          for (int k = std::max(cy - ring, 0); k <= std::min(cy + ring, ny_ - 1); ++k)
            visit(i, k);
        } else {
          visit(i, cy - ring);
          if (ring > 0)
            visit(i, cy + ring);
        }
      }
      // Every edge not yet seen lies outside the cells within `ring` of the point's cell: at
      // least that far from the point when the point lies inside the grid's box.
      const double inX = std::min(px - (lox_ + (cx - ring) * cw_), (lox_ + (cx + ring + 1) * cw_) - px);
      const double inY = std::min(py - (loy_ + (cy - ring) * ch_), (loy_ + (cy + ring + 1) * ch_) - py);
      const bool inside = px >= lox_ && px <= hix_ && py >= loy_ && py <= hiy_;
      if (inside && best < 0.999999 * std::min(inX, inY))
        return best;
    }
    return best;
  }

  // Whether the point lies outside the polygon (on an edge counts as inside): crossings of a ray
  // to the nearer side of the grid, by the edges of the grid's cells on the ray.
  bool Outside(double px, double py)
  {
    ++stamp_;
    bool in = false;
    const int cy = CellY(py);
    const int at = CellX(px);
    const bool toRight = nx_ - at <= at + 1;
    for (int cx = toRight ? at : 0; cx < (toRight ? nx_ : at + 1); ++cx)
      for (std::size_t e : cells_[static_cast<std::size_t>(cx * ny_ + cy)]) {
        if (seen_[e] == stamp_)
          continue;
        seen_[e] = stamp_;
        const Point2& p1 = edges_[e].a;
        const Point2& p2 = edges_[e].b;
        if ((p1.y > py) != (p2.y > py)) {
          // The point lies left of an upward edge when the edge crosses the ray to its right.
          const double cross = (p2.x - p1.x) * (py - p1.y) - (p2.y - p1.y) * (px - p1.x);
          if (cross == 0)
            return false;
          if (((cross > 0) == (p2.y > p1.y)) == toRight)
            in = !in;
        } else if (p1.y == py && p2.y == py && px >= std::min(p1.x, p2.x) && px <= std::max(p1.x, p2.x))
          return false;
      }
    return !in;
  }

  double Signed(double x, double y)
  {
    const double d = Distance(x, y);
    return Outside(x, y) ? -d : d;
  }

  double tolerance_;
  std::vector<Edge> edges_;
  std::vector<Box> boxes_;
  double lox_ = 1e300, hix_ = -1e300, loy_ = 1e300, hiy_ = -1e300;
  int nx_ = 1, ny_ = 1;
  double cw_ = 1, ch_ = 1;
  std::vector<std::vector<std::size_t>> cells_;
  std::vector<unsigned> seen_;
  unsigned stamp_ = 0;
};

} // namespace

PolygonSets::PolygonSets(double grid) : impl_(std::make_unique<Impl>()), grid_(grid) {}
PolygonSets::~PolygonSets() = default;
PolygonSets::PolygonSets(PolygonSets&&) noexcept = default;
PolygonSets& PolygonSets::operator=(PolygonSets&&) noexcept = default;

namespace {

enum Op { OpUnion, OpDifference, OpIntersection, OpSymDifference };

} // namespace

PolygonSet PolygonSets::Overlay(const PolygonSet& a, const PolygonSet& b, int op, Operand aIs, Operand bIs)
{
  using Geom = Impl::Geom;
  Impl& impl = *impl_;
  const double grid = grid_;
  bool& ok = ok_;
  std::string& error = error_;
  GEOSContextHandle_t ctx = impl.ctx;
  impl.message.clear();
  // Each operand is first unioned on the grid, so that overlapping or invalid input polygons are one
  // valid set before the operation; a valid operand is taken as it stands.
  const auto operand = [&](const PolygonSet& set, Operand is) {
    if (is != Operand::Any && !set.empty()) {
      Geom valid = impl.MakeValidSet(set, is);
      if (valid.g)
        return valid;
    }
    Geom collection = impl.MakeCollection(set);
    if (!collection.g) {
      ok = false;
      error = impl.message.empty() ? "polygon construction failed" : impl.message;
      return collection;
    }
    Geom united(ctx, GEOSUnaryUnionPrec_r(ctx, collection.g, grid));
    if (!united.g) {
      ok = false;
      error = impl.message.empty() ? "union failed" : impl.message;
    }
    return united;
  };
  Geom ua = operand(a, aIs);
  if (!ua.g)
    return {};
  Geom ub = operand(b, bIs);
  if (!ub.g)
    return {};
  GEOSGeometry* r = nullptr;
  switch (op) {
  case OpUnion: r = GEOSUnionPrec_r(ctx, ua.g, ub.g, grid); break;
  case OpDifference: r = GEOSDifferencePrec_r(ctx, ua.g, ub.g, grid); break;
  case OpIntersection: r = GEOSIntersectionPrec_r(ctx, ua.g, ub.g, grid); break;
  case OpSymDifference: r = GEOSSymDifferencePrec_r(ctx, ua.g, ub.g, grid); break;
  }
  Geom result(ctx, r);
  if (!result.g) {
    ok = false;
    error = impl.message.empty() ? "overlay failed" : impl.message;
    return {};
  }
  ok = true;
  error.clear();
  PolygonSet out;
  impl.Read(result.g, out);
  return out;
}

PolygonSet PolygonSets::UnionOfRings(const std::vector<Ring>& rings)
{
  PolygonSet a;
  a.reserve(rings.size());
  for (const Ring& r : rings)
    a.push_back({r, {}});
  return Overlay(a, {}, OpUnion);
}

PolygonSet PolygonSets::Union(const PolygonSet& a, const PolygonSet& b)
{
  return Overlay(a, b, OpUnion);
}

PolygonSet PolygonSets::Difference(const PolygonSet& a, const PolygonSet& b, Operand aIs, Operand bIs)
{
  return Overlay(a, b, OpDifference, aIs, bIs);
}

PolygonSet PolygonSets::Intersection(const PolygonSet& a, const PolygonSet& b)
{
  return Overlay(a, b, OpIntersection);
}

PolygonSet PolygonSets::SymDifference(const PolygonSet& a, const PolygonSet& b)
{
  return Overlay(a, b, OpSymDifference);
}

PolygonSet PolygonSets::Snapped(const PolygonSet& a)
{
  return Overlay(a, {}, OpUnion);
}

bool PolygonSets::InteriorPoint(const PolygonWithHoles& p, Point2& point, Operand is, double precision)
{
  using Geom = Impl::Geom;
  Impl& impl = *impl_;
  impl.message.clear();
  bool valid = false;
  Geom poly = impl.MakePolygon(p, &valid, is);
  if (!poly.g)
    return false;
  // The centre of the largest circle inside (found to a fraction of the polygon's size): the
  // point farthest from every edge, also in a part with long thin arms.
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  if (GEOSGeom_getXMin_r(impl.ctx, poly.g, &minX) == 1 && GEOSGeom_getYMin_r(impl.ctx, poly.g, &minY) == 1 &&
      GEOSGeom_getXMax_r(impl.ctx, poly.g, &maxX) == 1 && GEOSGeom_getYMax_r(impl.ctx, poly.g, &maxY) == 1) {
    const double tolerance = precision * std::max(maxX - minX, maxY - minY);
    if (valid) {
      InscribedCircle circle(p, tolerance);
      Geom centroid(impl.ctx, GEOSGetCentroid_r(impl.ctx, poly.g));
      Point2 c;
      if (circle.Usable() && centroid.g && GEOSGeomGetX_r(impl.ctx, centroid.g, &c.x) == 1 &&
          GEOSGeomGetY_r(impl.ctx, centroid.g, &c.y) == 1) {
        point = circle.Centre(c);
        return true;
      }
    }
    Geom circle(impl.ctx, GEOSMaximumInscribedCircle_r(impl.ctx, poly.g, tolerance));
    if (circle.g && GEOSisEmpty_r(impl.ctx, circle.g) == 0) {
      Geom centre(impl.ctx, GEOSGeomGetStartPoint_r(impl.ctx, circle.g));
      if (centre.g && GEOSGeomGetX_r(impl.ctx, centre.g, &point.x) == 1 &&
          GEOSGeomGetY_r(impl.ctx, centre.g, &point.y) == 1)
        return true;
    }
  }
  Geom inside(impl.ctx, GEOSPointOnSurface_r(impl.ctx, poly.g));
  if (!inside.g || GEOSisEmpty_r(impl.ctx, inside.g) == 1)
    return false;
  return GEOSGeomGetX_r(impl.ctx, inside.g, &point.x) == 1 && GEOSGeomGetY_r(impl.ctx, inside.g, &point.y) == 1;
}

bool PolygonSets::HoldsCircle(const PolygonWithHoles& p, double radius, Operand is)
{
  using Geom = Impl::Geom;
  Impl& impl = *impl_;
  impl.message.clear();
  Geom poly = impl.MakePolygon(p, nullptr, is);
  if (!poly.g || GEOSisEmpty_r(impl.ctx, poly.g) == 1)
    return false;
  Geom inner(impl.ctx, GEOSBuffer_r(impl.ctx, poly.g, -radius, 8));
  double area = 0.0;
  return inner.g && GEOSisEmpty_r(impl.ctx, inner.g) == 0 && GEOSArea_r(impl.ctx, inner.g, &area) == 1 && area > 0.0;
}

} // namespace orvelt::geometry
