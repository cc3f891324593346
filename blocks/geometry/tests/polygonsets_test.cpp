#include "blocks/geometry/polygonsets.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace orvelt::geometry;

namespace {

Ring Rect(double x0, double y0, double x1, double y1)
{
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

PolygonSet Set(const Ring& r) { return {{r, {}}}; }

// Distance of q from the nearest edge of p, negative when q lies outside p (crossings of a ray).
double SignedClearance(const PolygonWithHoles& p, const Point2& q)
{
  double best = 1e300;
  bool inside = false;
  const auto ring = [&](const Ring& r) {
    for (std::size_t i = 0; i < r.size(); ++i) {
      const Point2& a = r[i];
      const Point2& b = r[(i + 1) % r.size()];
      if ((a.y > q.y) != (b.y > q.y) && q.x < a.x + (q.y - a.y) * (b.x - a.x) / (b.y - a.y))
        inside = !inside;
      const double len2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
      const double t = std::clamp(((q.x - a.x) * (b.x - a.x) + (q.y - a.y) * (b.y - a.y)) / len2, 0.0, 1.0);
      best = std::min(best, std::hypot(q.x - a.x - t * (b.x - a.x), q.y - a.y - t * (b.y - a.y)));
    }
  };
  ring(p.outer);
  for (const Ring& h : p.holes)
    ring(h);
  return inside ? best : -best;
}

// The ring turned by `angle` about the origin and moved by (dx, dy).
Ring Turned(const Ring& r, double angle, double dx, double dy)
{
  Ring out;
  for (const Point2& p : r)
    out.push_back({dx + p.x * std::cos(angle) - p.y * std::sin(angle), dy + p.x * std::sin(angle) + p.y * std::cos(angle)});
  return out;
}

} // namespace

// Areas of unions and differences of rectangles, by hand.
TEST(PolygonSets, RectangleOverlaysHaveTheirHandAreas)
{
  PolygonSets ops(1e-4);
  // Two 2 x 1 rectangles overlapping by 1 x 1: 3 m².
  EXPECT_NEAR(Area(ops.UnionOfRings({Rect(0, 0, 2, 1), Rect(1, 0, 3, 1)})), 3.0, 1e-12);
  // A 4 x 4 square less a 1 x 1 square inside it: one polygon with a hole, 15 m².
  PolygonSet d = ops.Difference(Set(Rect(0, 0, 4, 4)), Set(Rect(1, 1, 2, 2)));
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].holes.size(), 1u);
  EXPECT_GT(RingArea(d[0].outer), 0.0);
  EXPECT_LT(RingArea(d[0].holes[0]), 0.0);
  EXPECT_NEAR(Area(d), 15.0, 1e-12);
  // Two squares touching at one corner stay two polygons; their intersection has no area.
  EXPECT_EQ(ops.UnionOfRings({Rect(0, 0, 1, 1), Rect(1, 1, 2, 2)}).size(), 2u);
  EXPECT_TRUE(ops.Intersection(Set(Rect(0, 0, 1, 1)), Set(Rect(1, 1, 2, 2))).empty());
  // Symmetric difference of two overlapping unit squares shifted by 0.5: 2 x 0.5 = 1 m².
  EXPECT_NEAR(Area(ops.SymDifference(Set(Rect(0, 0, 1, 1)), Set(Rect(0.5, 0, 1.5, 1)))), 1.0, 1e-12);
  EXPECT_TRUE(ops.ok());
}

// Near-duplicate pieces a tenth of the grid apart count once; the difference leaves no sliver.
TEST(PolygonSets, NearDuplicatesWithinTheGridCountOnce)
{
  PolygonSets ops(1e-4);
  const double e = 1e-5;
  Ring a = {{0, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 5}}; // a repeated corner
  Ring b = {{e, -e}, {10 + e, e}, {10 - e, 5 + e}, {-e, 5 - e}};
  PolygonSet u = ops.UnionOfRings({a, b, a});
  EXPECT_NEAR(Area(u), 50.0, 50 * 4e-5);
  EXPECT_NEAR(Area(ops.Difference(Set(Rect(0, 0, 10, 5)), u)), 0.0, 1e-3);
}

// A valid operand taken as it stands gives the areas by hand; polygons passed as valid that are
// not (overlapping, self-crossing) are united first all the same.
TEST(PolygonSets, ValidOperandsAreTakenAsTheyStand)
{
  PolygonSets ops(1e-6);
  // A 4 x 4 square with a 2 x 2 hole, and a unit square touching it at a corner: 13 m².
  const PolygonSet left = {{Rect(0, 0, 4, 4), {{{1, 1}, {1, 3}, {3, 3}, {3, 1}}}}, {Rect(4, 4, 5, 5), {}}};
  // Less a 1 x 5 strip across the square's left side and the unit square, and a square over the
  // hole's corner (1 m² of it on the hole): 13 - 4 - 1 - 3 = 5 m² by hand.
  const PolygonSet cut = {{Rect(-1, 0, 1, 4), {}}, {Rect(4, 4, 5, 5), {}}, {Rect(2, 2, 4, 4), {}}};
  for (Operand is : {Operand::Any, Operand::Valid, Operand::Made})
    EXPECT_NEAR(Area(ops.Difference(left, cut, is)), 13.0 - 4 - 1 - 3, 1e-9);
  // What a difference leaves, taken as made, less a unit square inside it (below the hole): 4 m².
  const PolygonSet made = ops.Difference(left, cut);
  EXPECT_NEAR(Area(ops.Difference(made, Set(Rect(1, 0, 2, 1)), Operand::Made)), 5.0 - 1, 1e-9);
  // Two overlapping squares (7 m² together) and a bow tie (two triangles of 1 m²) passed as valid;
  // a strip 0.5 high takes a triangle of 0.5 x 0.5 / 2 from each half of the bow tie.
  const PolygonSet overlapping = {{Rect(0, 0, 2, 2), {}}, {Rect(1, 1, 3, 3), {}}};
  EXPECT_NEAR(Area(ops.Difference(overlapping, Set(Rect(0, 0, 1, 1)), Operand::Valid)), 6.0, 1e-9);
  const PolygonSet bowtie = {{{{0, 0}, {2, 2}, {2, 0}, {0, 2}}, {}}};
  EXPECT_NEAR(Area(ops.Difference(bowtie, Set(Rect(0, 0, 2, 0.5)), Operand::Valid)), 2.0 - 2 * 0.125, 1e-9);
  EXPECT_TRUE(ops.ok());
}

// Rings that cross themselves, have no area or non-finite corners give a defined result.
TEST(PolygonSets, DegenerateRingsGiveADefinedResult)
{
  PolygonSets ops(1e-6);
  Ring bowtie = {{0, 0}, {2, 2}, {2, 0}, {0, 2}}; // two triangles of area 1 each
  EXPECT_NEAR(Area(ops.UnionOfRings({bowtie})), 2.0, 1e-9);
  EXPECT_TRUE(ops.UnionOfRings({{{0, 0}, {1, 1}, {2, 2}}}).empty());
  EXPECT_TRUE(ops.UnionOfRings({{{0, 0}, {NAN, 1}, {2, 0}}}).empty());
  EXPECT_TRUE(ops.UnionOfRings({}).empty());
  EXPECT_TRUE(ops.ok());
}

// A ring that encloses nothing (a face seen edge-on, corners along one line) among others covers
// nothing of the union: the others' area stays (by hand: a 3 x 1 and a 1 x 1 triangle, 2 in all).
TEST(PolygonSets, RingsThatEncloseNothingLeaveTheOthersUnion)
{
  PolygonSets ops(1e-6);
  const Ring big = {{0, 0}, {3, 0}, {0, 1}};
  const Ring small = {{10, 0}, {11, 0}, {10, 1}};
  for (const Ring& flat : {Ring{{5, 5}, {6, 5}, {7, 5}, {6, 5}}, Ring{{1, 0.5}, {2, 1.5}, {3, 2.5}, {2, 1.5}},
                           Ring{{0, 0}, {3, 0}, {1, 0}, {2, 0}}}) {
    EXPECT_NEAR(Area(ops.UnionOfRings({flat, big, small})), 2.0, 1e-9);
    EXPECT_NEAR(Area(ops.UnionOfRings({big, flat, small})), 2.0, 1e-9);
  }
  EXPECT_TRUE(ops.ok());
}

// The point inside lies strictly inside every part where the centre of the box does not: a U
// shape and a ring-shaped part (a square with a square hole).
TEST(PolygonSets, InteriorPointLiesInsideNonConvexParts)
{
  PolygonSets ops(1e-6);
  const Ring u = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
  Point2 p;
  ASSERT_TRUE(ops.InteriorPoint({u, {}}, p));
  const bool inLeg = (p.x > 0 && p.x < 1 && p.y > 0 && p.y < 3) || (p.x > 2 && p.x < 3 && p.y > 0 && p.y < 3);
  EXPECT_TRUE(inLeg || (p.x > 0 && p.x < 3 && p.y > 0 && p.y < 1)) << p.x << " " << p.y;
  const PolygonSet frame = ops.Difference(Set(Rect(0, 0, 4, 4)), Set(Rect(0.5, 0.5, 3.5, 3.5)));
  ASSERT_EQ(frame.size(), 1u);
  for (Operand is : {Operand::Any, Operand::Made}) {
    ASSERT_TRUE(ops.InteriorPoint(frame[0], p, is));
    const bool inSquare = p.x > 0 && p.x < 4 && p.y > 0 && p.y < 4;
    const bool inHole = p.x >= 0.5 && p.x <= 3.5 && p.y >= 0.5 && p.y <= 3.5;
    EXPECT_TRUE(inSquare && !inHole) << p.x << " " << p.y;
  }
  EXPECT_FALSE(ops.InteriorPoint({{{0, 0}, {1, 1}}, {}}, p));
}

// The point inside is the centre of the largest circle inside, to a thousandth of the polygon's
// size: its distance to the nearest edge (measured here edge by edge) reaches the inscribed radius
// known by hand, on shapes with many edges, holes and long arms.
TEST(PolygonSets, InteriorPointIsTheCentreOfTheLargestCircleInside)
{
  PolygonSets ops(1e-6);
  // A regular 200-gon of radius 10 (inscribed radius 10 cos(pi / 200)), a 40 x 2 strip with a
  // 6 x 6 square at its end, and a 10 x 10 square with a 6 x 6 hole off its centre: the widest
  // circle sits in the corner across from the hole's, as far from the two sides as from that
  // corner (10 - x = sqrt(2) (x - 7)).
  Ring polygon200;
  for (int i = 0; i < 200; ++i)
    polygon200.push_back({10 * std::cos(i * M_PI / 100), 10 * std::sin(i * M_PI / 100)});
  const Ring flag = {{0, 0}, {40, 0}, {40, -2}, {46, -2}, {46, 4}, {40, 4}, {40, 2}, {0, 2}};
  struct Case {
    PolygonWithHoles p;
    double radius;
    double size;
  };
  for (const Case& c : {Case{{polygon200, {}}, 10 * std::cos(M_PI / 200), 20}, Case{{flag, {}}, 3, 46},
                        Case{{Rect(0, 0, 10, 10), {{{1, 1}, {1, 7}, {7, 7}, {7, 1}}}}, 3 * std::sqrt(2.0) / (1 + std::sqrt(2.0)), 10}}) {
    Point2 q;
    ASSERT_TRUE(ops.InteriorPoint(c.p, q));
    EXPECT_GE(SignedClearance(c.p, q), c.radius - 1e-3 * c.size) << q.x << " " << q.y;
    EXPECT_LE(SignedClearance(c.p, q), c.radius + 1e-9) << q.x << " " << q.y;
    // A coarser search (a tenth of the size) still ends inside, within its own precision.
    ASSERT_TRUE(ops.InteriorPoint(c.p, q, Operand::Any, 0.1));
    EXPECT_GE(SignedClearance(c.p, q), std::max(c.radius - 0.1 * c.size, 0.0)) << q.x << " " << q.y;
    EXPECT_LE(SignedClearance(c.p, q), c.radius + 1e-9) << q.x << " " << q.y;
  }
}

// A circle fits where the polygon is widest: a triangle with a long hair along one edge is as wide
// as the triangle (inscribed radius area / half-perimeter, by hand), the hair alone as its width.
TEST(PolygonSets, HoldsCircleMeasuresWherePolygonIsWidest)
{
  PolygonSets ops(1e-6);
  const Ring triangleWithHair = {{0, 0}, {2, -2.5}, {14, 0}, {650, 0}, {650, 0.01}, {0, 0.01}};
  const double a = 14.0, b = std::hypot(2.0, 2.5), c = std::hypot(12.0, 2.5);
  const double inscribed = (14.0 * 2.5 / 2.0) / ((a + b + c) / 2.0); // about 1.19
  const Ring hair = Rect(0, 0, 650, 0.01);
  struct Case {
    const Ring* ring;
    double radius;
    bool holds;
  };
  for (const Case& t : {Case{&triangleWithHair, 0.05, true}, Case{&triangleWithHair, 0.99 * inscribed, true},
                        Case{&triangleWithHair, 1.01 * inscribed, false}, Case{&hair, 0.004, true},
                        Case{&hair, 0.006, false}}) {
    for (Operand is : {Operand::Any, Operand::Made})
      EXPECT_EQ(ops.HoldsCircle({*t.ring, {}}, t.radius, is), t.holds) << t.ring->size() << " " << t.radius;
  }
  EXPECT_FALSE(ops.HoldsCircle({{{0, 0}, {1, 1}}, {}}, 1e-9));
}

// Parts 1 km long and 1E2 to 1E8 times as long as wide, in several directions: a straight strip,
// an L of two strips, a zigzag strip of 20 legs (as thick across its legs as 0.8 of its height)
// and a sliver triangle. The point lies inside, as far from the boundary as the shape allows
// within a small factor (widths by hand), whatever the precision asked for.
TEST(PolygonSets, InteriorPointOfAThinPartLiesWellInside)
{
  PolygonSets ops(1e-9);
  for (int exponent = 2; exponent <= 8; ++exponent) {
    const double w = 1000 / std::pow(10.0, exponent);
    Ring zigzag, upper;
    for (int k = 0; k <= 20; ++k) {
      zigzag.push_back({k * 40.0, k % 2 == 0 ? 0.0 : 30.0});
      upper.push_back({k * 40.0, (k % 2 == 0 ? 0.0 : 30.0) + w});
    }
    zigzag.insert(zigzag.end(), upper.rbegin(), upper.rend());
    struct Shape {
      const char* name;
      Ring ring;
      double clearance; // what the point must reach at least
    };
    const Shape shapes[] = {
        {"strip", Rect(0, 0, 1000, w), 0.45 * w},
        {"L", {{0, 0}, {1000, 0}, {1000, w}, {w, w}, {w, 500}, {0, 500}}, 0.45 * w},
        {"zigzag", zigzag, 0.9 * 0.4 * w},
        {"sliver", {{0, 0}, {1000, w / 2}, {0, w}}, 0.2 * w},
    };
    for (const Shape& s : shapes)
      for (double angle : {0.0, 0.5235987755982988, 1.5707963267948966, 2.391}) {
        const PolygonWithHoles part{Turned(s.ring, angle, 250, -40), {}};
        for (double precision : {0.1, 1e-3}) {
          Point2 q;
          ASSERT_TRUE(ops.InteriorPoint(part, q, Operand::Any, precision)) << s.name;
          EXPECT_GE(SignedClearance(part, q), s.clearance)
              << s.name << " 1E" << exponent << " at " << angle << ", precision " << precision;
        }
      }
  }
}

// Corners that are no finite number, or a polygon whose size is beyond the numbers, give no
// point (and nothing on the way turns such a value into a cell number).
TEST(PolygonSets, InteriorPointRefusesCornersThatAreNoNumbers)
{
  PolygonSets ops(1e-6);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Ring square = Rect(0, 0, 4, 4);
  Point2 q;
  for (const Point2 bad : {Point2{nan, 1}, Point2{1, nan}, Point2{inf, 1}, Point2{1, -inf}}) {
    Ring outer = square;
    outer.insert(outer.begin() + 2, bad);
    EXPECT_FALSE(ops.InteriorPoint({outer, {}}, q)) << bad.x << " " << bad.y;
    EXPECT_FALSE(ops.InteriorPoint({square, {{{1, 1}, bad, {2, 2}, {2, 1}}}}, q)) << bad.x << " " << bad.y;
  }
  for (double size : {1.5e308, 1e200})
    EXPECT_FALSE(ops.InteriorPoint({Rect(-size, -size, size, size), {}}, q)) << size;
  // Short of that a polygon still has its point.
  ASSERT_TRUE(ops.InteriorPoint({Rect(-1e100, -1e100, 1e100, 1e100), {}}, q));
  EXPECT_NEAR(q.x, 0, 1e97);
  EXPECT_NEAR(q.y, 0, 1e97);
}
