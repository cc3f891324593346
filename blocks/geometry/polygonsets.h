// Polygon set operations (union, difference, intersection, symmetric difference) on plane polygons,
// done by GEOS's overlay with a fixed precision model: every vertex and every crossing is snap-rounded
// to a square grid of the given size, so near-coincident edges and touching corners are decided
// consistently and the result is always a valid set of polygons. No hand-written tolerance is involved.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace orvelt::geometry {

struct Point2 {
  double x = 0.0;
  double y = 0.0;
};

// A closed ring without the repeated closing vertex.
using Ring = std::vector<Point2>;

// One polygon: its outer ring counter-clockwise, its holes clockwise.
struct PolygonWithHoles {
  Ring outer;
  std::vector<Ring> holes;
};

// A set of polygons with disjoint interiors (the result of every operation below).
using PolygonSet = std::vector<PolygonWithHoles>;

// What an operand of an operation is. `Any`: polygons that may overlap or cross themselves, first
// made one valid set on the grid. `Valid`: polygons on the grid that meet at most in points, as an
// operation on the same grid returns them (or any of their parts): taken as they stand, which
// saves the union of the operand; should they not be valid after all, they are united as `Any`.
// `Made`: polygons of a result of an operation on the same grid (any of them), unchanged since:
// taken as they stand without the check of their validity.
enum class Operand { Any, Valid, Made };

// Signed area of a ring by the shoelace formula (positive counter-clockwise).
double RingArea(const Ring& ring);
// Area of a polygon set: outer rings less holes.
double Area(const PolygonSet& set);

// The overlay engine. Holds GEOS's context; one per thread. Every result is snapped to `grid`.
// A failed overlay (which snap rounding should never produce) is reported by ok() == false after the
// call and by an empty result; the message is in lastError().
class PolygonSets {
public:
  explicit PolygonSets(double grid);
  ~PolygonSets();
  PolygonSets(const PolygonSets&) = delete;
  PolygonSets& operator=(const PolygonSets&) = delete;
  PolygonSets(PolygonSets&&) noexcept;
  PolygonSets& operator=(PolygonSets&&) noexcept;

  double grid() const { return grid_; }

  // The union of any number of simple rings of either orientation (a self-crossing ring is first
  // made valid; rings with fewer than three corners or no area are ignored).
  PolygonSet UnionOfRings(const std::vector<Ring>& rings);
  PolygonSet Union(const PolygonSet& a, const PolygonSet& b);
  PolygonSet Difference(const PolygonSet& a, const PolygonSet& b, Operand aIs = Operand::Any,
                        Operand bIs = Operand::Any);
  PolygonSet Intersection(const PolygonSet& a, const PolygonSet& b);
  PolygonSet SymDifference(const PolygonSet& a, const PolygonSet& b);
  // The set itself, snapped to the grid and made valid.
  PolygonSet Snapped(const PolygonSet& a);
  // A point inside the polygon, as far from its boundary as can be (the centre of the largest
  // circle inside it, found to `precision` times the polygon's size, at least a millionth); false
  // when it has no area, a corner is no finite number or its size is beyond the numbers. The work
  // follows the number of corners, not the polygon's length over its width.
  bool InteriorPoint(const PolygonWithHoles& p, Point2& point, Operand is = Operand::Any, double precision = 1e-3);
  // Whether a circle of the given radius fits inside the polygon somewhere: whether it is as wide
  // as the diameter where it is widest (its inward buffer by the radius is not empty).
  bool HoldsCircle(const PolygonWithHoles& p, double radius, Operand is = Operand::Any);

  bool ok() const { return ok_; }
  const std::string& lastError() const { return error_; }

private:
  struct Impl;
  PolygonSet Overlay(const PolygonSet& a, const PolygonSet& b, int op, Operand aIs = Operand::Any,
                     Operand bIs = Operand::Any);
  std::unique_ptr<Impl> impl_;
  double grid_;
  bool ok_ = true;
  std::string error_;
};

} // namespace orvelt::geometry
