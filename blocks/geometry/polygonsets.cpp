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

// The cell of a position counted in cells (0 to n - 1): positions before the first cell, and
// those that are no number, go to the first, positions beyond the last to the last.
int CellIndex(double cells, int n)
{
  if (!(cells >= 0.0))
    return 0;
  if (cells >= n - 1)
    return n - 1;
  return static_cast<int>(cells);
}

// How many cells of a ratio's size fit (the ratio rounded down, plus one), from 1 to `most`.
int CellCount(double ratio, int most)
{
  if (!(ratio >= 0.0))
    return 1;
  if (ratio >= most - 1)
    return most;
  return static_cast<int>(ratio) + 1;
}

// The largest circle inside a set of polygons (rings of any of them, the inside by the even-odd
// rule) by branch and bound over square cells: a cell is split while a point in it could lie
// farther from the boundary, by more than the tolerance, than the best point so far. The search
// starts from one square over the box and from points well inside found from the corners: the
// middles of the crossings of lines halfway between the heights (and between the abscissae) of
// consecutive corners. A thin part then has its best point from the start, and the cells stop
// at the tolerance, a fraction of the box's size: the work follows the corners, not the part's
// length over its width. The distance to the boundary is found through a grid of the edges.
class InscribedCircle {
public:
  InscribedCircle(const PolygonSet& parts, double precision)
  {
    const auto addRing = [&](const Ring& r) {
      for (std::size_t i = 0; i < r.size(); ++i) {
        const Point2& q = r[i];
        finite_ = finite_ && std::isfinite(q.x) && std::isfinite(q.y);
        edges_.push_back({q, r[(i + 1) % r.size()]});
        lox_ = std::min(lox_, q.x);
        hix_ = std::max(hix_, q.x);
        loy_ = std::min(loy_, q.y);
        hiy_ = std::max(hiy_, q.y);
      }
    };
    for (const PolygonWithHoles& p : parts) {
      addRing(p.outer);
      for (const Ring& h : p.holes)
        addRing(h);
    }
    const double w = hix_ - lox_, h = hiy_ - loy_;
    size_ = std::max(w, h);
    tolerance_ = (precision > 1e-6 ? precision : 1e-6) * size_;
    if (!Usable())
      return;
    // Edge grid: a cell for about four edges, at most 64 cells a side.
    const double side = std::sqrt(w * h * 4 / static_cast<double>(edges_.size()));
    nx_ = CellCount(w / side, 64);
    ny_ = CellCount(h / side, 64);
    cw_ = w / nx_;
    ch_ = h / ny_;
    cells_.assign(static_cast<std::size_t>(nx_ * ny_), {});
    boxes_.reserve(edges_.size());
    for (std::size_t e = 0; e < edges_.size(); ++e) {
      const Edge& g = edges_[e];
      const Box b{std::min(g.a.x, g.b.x), std::max(g.a.x, g.b.x), std::min(g.a.y, g.b.y), std::max(g.a.y, g.b.y)};
      boxes_.push_back(b);
      for (int cx = CellX(b.lox); cx <= CellX(b.hix); ++cx)
        for (int cy = CellY(b.loy); cy <= CellY(b.hiy); ++cy)
          cells_[static_cast<std::size_t>(cx * ny_ + cy)].push_back(e);
    }
    seen_.assign(edges_.size(), 0);
  }

  // Every corner a number, a box of some width and height, and products of two lengths of the
  // box (the distances are found from them) numbers too.
  bool Usable() const
  {
    return finite_ && !edges_.empty() && hix_ - lox_ > 0 && hiy_ - loy_ > 0 && std::isfinite(16 * size_ * size_) &&
           size_ * size_ > std::numeric_limits<double>::min();
  }

  Point2 Centre()
  {
    Cell best(0, 0, 0, -std::numeric_limits<double>::infinity());
    Seed(best, false);
    Seed(best, true);
    std::priority_queue<Cell> queue;
    const double x = lox_ + (hix_ - lox_) / 2, y = loy_ + (hiy_ - loy_) / 2;
    queue.emplace(x, y, size_ / 2, Signed(x, y));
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

  int CellX(double x) const { return CellIndex(std::floor((x - lox_) / cw_), nx_); }
  int CellY(double y) const { return CellIndex(std::floor((y - loy_) / ch_), ny_); }

  // The middles of the crossings of lines across the parts halfway between consecutive corner
  // heights (`acrossX`: vertical lines, between consecutive abscissae), each kept in `best` when
  // it lies farther inside. The lines meet only the edges that span them.
  void Seed(Cell& best, bool acrossX)
  {
    const auto height = [acrossX](const Point2& p) { return acrossX ? p.x : p.y; };
    const auto along = [acrossX](const Point2& p) { return acrossX ? p.y : p.x; };
    std::vector<double> heights;
    heights.reserve(edges_.size());
    for (const Edge& e : edges_)
      heights.push_back(height(e.a));
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    std::vector<std::size_t> byLow(edges_.size());
    for (std::size_t e = 0; e < byLow.size(); ++e)
      byLow[e] = e;
    const auto low = [&](std::size_t e) { return std::min(height(edges_[e].a), height(edges_[e].b)); };
    const auto high = [&](std::size_t e) { return std::max(height(edges_[e].a), height(edges_[e].b)); };
    std::sort(byLow.begin(), byLow.end(), [&](std::size_t a, std::size_t b) { return low(a) < low(b); });
    std::vector<std::size_t> spanning;
    std::vector<double> crossings;
    std::size_t next = 0;
    for (std::size_t k = 0; k + 1 < heights.size(); ++k) {
      const double at = heights[k] + (heights[k + 1] - heights[k]) / 2;
      while (next < byLow.size() && low(byLow[next]) < at)
        spanning.push_back(byLow[next++]);
      spanning.erase(std::remove_if(spanning.begin(), spanning.end(), [&](std::size_t e) { return high(e) < at; }),
                     spanning.end());
      crossings.clear();
      for (std::size_t e : spanning) {
        const Point2& a = edges_[e].a;
        const Point2& b = edges_[e].b;
        if ((height(a) > at) != (height(b) > at))
          crossings.push_back(along(a) + (at - height(a)) * (along(b) - along(a)) / (height(b) - height(a)));
      }
      std::sort(crossings.begin(), crossings.end());
      for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
        const double middle = crossings[i] + (crossings[i + 1] - crossings[i]) / 2;
        const double px = acrossX ? at : middle, py = acrossX ? middle : at;
        const double d = Signed(px, py);
        if (d > best.distance)
          best = Cell(px, py, 0, d);
      }
    }
  }

  static double PointDistance(double px, double py, const Point2& q)
  {
    const double dx = px - q.x, dy = py - q.y;
    return std::sqrt(dx * dx + dy * dy);
  }
  static double SegmentDistance(double px, double py, const Point2& a, const Point2& b)
  {
    const double len2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
    if (!(len2 > 0.0))
      return PointDistance(px, py, a);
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

  std::vector<Edge> edges_;
  std::vector<Box> boxes_;
  bool finite_ = true;
  double lox_ = std::numeric_limits<double>::infinity(), hix_ = -std::numeric_limits<double>::infinity();
  double loy_ = std::numeric_limits<double>::infinity(), hiy_ = -std::numeric_limits<double>::infinity();
  double size_ = 0;
  double tolerance_ = 0;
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
  Impl& impl = *impl_;
  impl.message.clear();
  // A corner that is no number leaves no polygon to search (a ring of it would be dropped).
  if (!Impl::Finite(p.outer) ||
      !std::all_of(p.holes.begin(), p.holes.end(), [](const Ring& h) { return Impl::Finite(h); }))
    return false;
  bool valid = false;
  Impl::Geom poly = impl.MakePolygon(p, &valid, is);
  if (!poly.g)
    return false;
  // The centre of the largest circle inside (found to a fraction of the polygon's size): the
  // point farthest from every edge, also in a part with long thin arms. A polygon that had to be
  // made valid is searched as it was made.
  PolygonSet parts;
  if (valid)
    parts.push_back(p);
  else
    impl.Read(poly.g, parts);
  InscribedCircle circle(parts, precision);
  if (!circle.Usable())
    return false;
  point = circle.Centre();
  return true;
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
